/*
 * Checks, with tables of cases, the decision to start the program again with glibc's huge page
 * tunable set. One function works out the new tunables string from the current one; the other
 * first weighs the facts of the launch. Both return no value when nothing should be done.
 */
#include "base/HugePageHeap.h"

#include <gtest/gtest.h>

// An unset or empty string yields the setting alone; other settings are kept and joined with a
// colon. The match is on the tunable's name, so a value of 0 also counts as set.
TEST(HugePageHeap, TheTunableIsAddedToWhatTheUserSetAndNeverTwice)
{
    struct Case {
        const char* current;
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
    // A null pointer must not be streamed as text, hence the label.
    for (const Case& c : cases)
        EXPECT_EQ(tunablesWithHugePageHeap(c.current), c.wanted) << (c.current ? c.current : "(unset)");
}

TEST(HugePageHeap, StartsAgainOnlyOnceAndOnlyAsThisProgram)
{
    struct Case {
        const char* name;
        LaunchFacts facts;
        std::optional<std::string> wanted;
    };
    // Four bools in a row are easy to swap: their order is restarted, secure, exeIsThis,
    // hugePages.
    const auto facts = [](bool restarted, bool secure, bool exeIsThis, bool hugePages, const char* tunables) {
        LaunchFacts f;
        f.restarted = restarted;
        f.secureExecution = secure;
        f.exeIsThisProgram = exeIsThis;
        f.hugePagesAvailable = hugePages;
        f.tunables = tunables;
        return f;
    };
    // Each refused row differs from the normal case in one fact, showing that this fact alone
    // prevents the restart.
    const Case cases[] = {
        {"the normal case", facts(false, false, true, true, nullptr), "glibc.malloc.hugetlb=1"},
        {"the user's other tunables kept", facts(false, false, true, true, "glibc.malloc.check=3"),
         "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
        // The loader of a setgid program drops the tunable: the second start sees none and would
        // ask again, for ever, if it went by the environment.
        {"already restarted, the tunable gone", facts(true, false, true, true, nullptr), std::nullopt},
        {"secure execution", facts(false, true, true, true, nullptr), std::nullopt},
        {"/proc/self/exe is valgrind's tool or the loader", facts(false, false, false, true, nullptr), std::nullopt},
        {"the user set the tunable", facts(false, false, true, true, "glibc.malloc.hugetlb=0"), std::nullopt},
        {"no transparent huge pages", facts(false, false, true, false, nullptr), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hugePageRestartTunables(c.facts), c.wanted) << c.name;
}
