/*
 * Compares the whole result of episodeMiddles, order included, with 19 fixed times.
 */
#include "base/Episode.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Episode, MiddlesHalveEachEpisodeAndTakeTheFinalRoomTenSecondsIn)
{
    const std::vector<double> expected = {1,  3.5,  6,  8,   9.5, 11,  13.5,  16.5, 19.5, 22.5,
                                          25.5, 32, 57, 102, 147, 184, 219.5, 253,  278};
    // Whole and half numbers are exact in a double, so plain equality works.
    EXPECT_EQ(episodeMiddles(), expected);
}
