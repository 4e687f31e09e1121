/*
 * Runs a table of existing tunables strings, unset and empty among them, through the function that
 * appends the huge page setting, and compares the joined string it returns.
 */
#include "base/HugePageHeap.h"

#include <gtest/gtest.h>

TEST(HugePageHeap, TheTunableIsAddedToWhatTheUserSetAndNeverTwice)
{
    struct Case {
        const char* current;
        // Empty when no new value is to be set.
        std::optional<std::string> wanted;
    };
    const Case cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
        // Already started again, or the user's own choice, "off" included: left alone.
        {"glibc.malloc.hugetlb=1", std::nullopt},
        {"glibc.malloc.check=3:glibc.malloc.hugetlb=0", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tunablesWithHugePageHeap(c.current), c.wanted) << (c.current ? c.current : "(unset)");
}
