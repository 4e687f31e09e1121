/*
 * Checks that result codes 0 to 9 and 56 have a text of their own and that the codes tried beside
 * them get the unknown one.
 */
#include "audio/AudioResult.h"

#include <gtest/gtest.h>

#include <string>

TEST(AudioResultText, GivesEachCodeItsTextAndUnknownErrorOtherwise)
{
    const struct {
        int code;
        const char* text;
    } fixed[] = {
        {0, "No errors."},
        {56, "Error creating hardware sound buffer. "},
        {4, "File not found."},
        {10, "Unknown error."},
        {55, "Unknown error."},
        {57, "Unknown error."},
        {-1, "Unknown error."},
    };
    for (const auto& c : fixed)
        EXPECT_STREQ(audioResultText(AudioResult(c.code)), c.text) << c.code;

    // Except for 4, fixed above, the wording is free as long as it ends in a full stop.
    for (int code = 1; code <= 9; ++code) {
        const std::string text = audioResultText(AudioResult(code));
        EXPECT_NE(text, "Unknown error.") << code;
        EXPECT_EQ(text.back(), '.') << code;
    }
}
