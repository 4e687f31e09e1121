#include "base/Rand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// Taken while the test program starts, before any test has drawn or seeded: the sequence as the
// film meets it.
const DemoRandState kAtStart = demoRandState();

} // namespace

TEST(DemoRand, DrawsGlibcsRandSequenceForTheSameSeed)
{
    struct Case {
        const char* name;
        std::optional<unsigned> seed;  // none: the sequence as it starts, never seeded
        unsigned glibcSeed;
        int draws = 1000000;
    };
    const Case cases[] = {
        // Past every number the film draws (about 6 million at start-up, some 40 a frame).
        {"never seeded", std::nullopt, 1u, 8000000},
        {"seed 1", 1u, 1u},
        {"seed 0, which glibc takes as 1", 0u, 0u},
        {"seed 4711", 4711u, 4711u},
        {"seed 2^32 - 1, negative as a table word", 0xffffffffu, 0xffffffffu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.seed)
            seedDemoRand(*c.seed);
        else
            setDemoRandState(kAtStart);
        std::srand(c.glibcSeed);
        for (int i = 0; i < c.draws; ++i)
            ASSERT_EQ(demoRandRaw(), std::rand()) << "draw " << i;
    }
}

TEST(DemoRand, ARestoredStateContinuesAsTheSavedOneWould)
{
    seedDemoRand(2024);
    for (int i = 0; i < 45; ++i)
        demoRandRaw();  // the taps away from where seeding leaves them
    const DemoRandState saved = demoRandState();
    std::vector<int> first(100);
    for (int& value : first)
        value = demoRandRaw();
    EXPECT_NE(demoRandState(), saved);

    seedDemoRand(7);
    demoRandRaw();
    setDemoRandState(saved);
    EXPECT_EQ(demoRandState(), saved);
    std::vector<int> again(100);
    for (int& value : again)
        value = demoRandRaw();
    EXPECT_EQ(again, first);
}
