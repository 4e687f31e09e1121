// The debug keys as GLFW delivers them to the callback, and the held keys the frame loop reads,
// fed without a window.
#include "app/FrameComposition.h"
#include "app/KeyCallback.h"
#include "app/StatisticsOverlay.h"
#include "base/Globals.h"
#include "base/KeyInput.h"
#include "render/Bloom.h"
#include "scene/Grass.h"
#include "scene/Light.h"
#include "scene/PointLight.h"
#include "scene/TreeNode.h"
#include "tests/support/Capture.h"
#include "tests/support/DemoState.h"
#include "tests/support/FakeKeys.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

// The callback's effects land in global switches, so each test starts and ends with a reset. No
// window exists: presses go straight to keyCallback() with a null window, and held keys come from
// FakeKeys.
class KeyCallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetDemoSwitches();
        ssao = false;
        // The O key toggles through this pointer, so the test can watch a plain bool without
        // building a G-buffer.
        setSsaoKeyTarget(&ssao);
        // The default sign keys are those of a US layout: '=' with shift for plus, and '-' for
        // minus.
        setSignKeys(SignKeys{});
    }
    void TearDown() override
    {
        // The pointer leads into this fixture object, which is destroyed after the test, so it has
        // to be withdrawn here.
        setSsaoKeyTarget(nullptr);
        setSignKeys(SignKeys{});
        resetDemoSwitches();
    }

    static void press(int key, int mods = 0) { keyCallback(nullptr, key, 0, GLFW_PRESS, mods); }

    bool ssao = false;
};

} // namespace

TEST_F(KeyCallbackTest, QCyclesTheGrassDetailFromHighAndNamesEachLevel)
{
    Capture capture;
    // The level starts at 1 (High) and steps up, wrapping after 2: 1, 2 (Low), 0 (All), 1 again.
    press(GLFW_KEY_Q);
    EXPECT_EQ(detailLevel, 2);
    press(GLFW_KEY_Q);
    EXPECT_EQ(detailLevel, 0);
    press(GLFW_KEY_Q);
    EXPECT_EQ(detailLevel, 1);
    EXPECT_EQ(capture.stdout_(), "Detail: Low\nDetail: All\nDetail: High\n");
}

TEST_F(KeyCallbackTest, ShiftWithPlusOrMinusSteersTheWindAndWithoutShiftNothingHappens)
{
    Capture capture;
    press(GLFW_KEY_EQUAL);              // '=' on a US layout, not '+'
    press(GLFW_KEY_KP_ADD);             // the keypad's '+' is no wind key
    press(GLFW_KEY_KP_ADD, GLFW_MOD_SHIFT);
    press(GLFW_KEY_MINUS);
    EXPECT_EQ(capture.stdout_(), "");
    EXPECT_FLOAT_EQ(windinfluence, 0.3f);

    // Five steps of 0.1 lead from 0.3 to 0.8; float sums drift a little, hence the tolerance.
    for (int i = 0; i < 5; ++i)
        press(GLFW_KEY_EQUAL, GLFW_MOD_SHIFT);
    EXPECT_NEAR(windinfluence, 0.8f, 1e-6f);
    std::istringstream lines(capture.stdout_());
    std::string line, last;
    int count = 0;
    while (std::getline(lines, line)) {
        // rfind() with position 0 can match only at the start, so this checks the line's prefix.
        EXPECT_EQ(line.rfind("New windinfluence: ", 0), 0u) << line;
        last = line;
        ++count;
    }
    EXPECT_EQ(count, 5);
    // The prefix "New windinfluence: " is 19 characters long, so the number starts at index 19.
    EXPECT_NEAR(std::stof(last.substr(19)), 0.8f, 1e-5f);

    capture.clear();
    press(GLFW_KEY_MINUS, GLFW_MOD_SHIFT);
    EXPECT_NEAR(windinfluence, 0.7f, 1e-6f);
    EXPECT_EQ(capture.stdout_().rfind("New windinfluence: 0.7", 0), 0u) << capture.stdout_();
}

TEST_F(KeyCallbackTest, WindKeysFollowTheLayoutsOwnPlusKey)
{
    // A German layout: '+' has a key of its own, '-' sits where a US '/' is.
    setSignKeys(SignKeys{GLFW_KEY_RIGHT_BRACKET, false, GLFW_KEY_SLASH});
    Capture capture;
    // Once the sign keys are replaced, the US combination must have no effect.
    press(GLFW_KEY_EQUAL, GLFW_MOD_SHIFT);
    EXPECT_FLOAT_EQ(windinfluence, 0.3f);
    press(GLFW_KEY_RIGHT_BRACKET, GLFW_MOD_SHIFT);
    press(GLFW_KEY_RIGHT_BRACKET, GLFW_MOD_SHIFT);
    press(GLFW_KEY_SLASH, GLFW_MOD_SHIFT);
    // Two steps up and one down: 0.3 + 0.1 + 0.1 - 0.1 = 0.4.
    EXPECT_NEAR(windinfluence, 0.4f, 1e-6f);
    // This layout types '+' without shift, yet the wind still asks for shift.
    press(GLFW_KEY_RIGHT_BRACKET);
    EXPECT_NEAR(windinfluence, 0.4f, 1e-6f);
}

TEST_F(KeyCallbackTest, OTogglesTheMainGBuffersAmbientOcclusionAndPrintsTheState)
{
    Capture capture;
    press(GLFW_KEY_O);
    EXPECT_TRUE(ssao);
    press(GLFW_KEY_O);
    EXPECT_FALSE(ssao);
    EXPECT_EQ(capture.stdout_(), "SSAO state: 1\nSSAO state: 0\n");
}

TEST_F(KeyCallbackTest, SwitchKeysToggleSilently)
{
    Capture capture;
    // The first round flips each switch away from its default and the second brings it back. Bloom
    // and the timeline camera start on, the other three off, which is why those two are compared
    // with !on.
    for (int round = 0; round < 2; ++round) {
        const bool on = round == 0;
        press(GLFW_KEY_M);
        press(GLFW_KEY_U);
        press(GLFW_KEY_V);
        press(GLFW_KEY_F1);
        press(GLFW_KEY_F2);
        EXPECT_EQ(matrixMode, on);
        EXPECT_EQ(shadowMappingEnabled, on);
        EXPECT_EQ(bloomEnabled, !on);
        EXPECT_EQ(cameraFollowsTimeline, !on);
        EXPECT_EQ(hudEnabled, on);
    }
    EXPECT_EQ(capture.stdout_(), "");
}

TEST_F(KeyCallbackTest, FunctionKeysPickTheDisplayModeAndF7OnlyWhileShadowsAreOn)
{
    // F3 comes last because mode 0 is also the starting value; as the first entry it would pass
    // without changing anything.
    const std::pair<int, int> keys[] = {{GLFW_KEY_F4, 1}, {GLFW_KEY_F5, 2}, {GLFW_KEY_F6, 3},
                                        {GLFW_KEY_F8, 4}, {GLFW_KEY_F9, 5}, {GLFW_KEY_F3, 0}};
    for (const auto& [key, mode] : keys) {
        press(key);
        EXPECT_EQ(displayMode, mode) << "key " << key;
    }
    // Leaves mode 0 first, so that an ignored F7 shows as an unchanged 1.
    press(GLFW_KEY_F4);
    press(GLFW_KEY_F7);
    EXPECT_EQ(displayMode, 1) << "no shadow map to show while shadows are off";
    // Shadows are off after the reset, so one press turns them on and F7 starts to count.
    press(GLFW_KEY_U);
    press(GLFW_KEY_F7);
    EXPECT_EQ(displayMode, 6);
}

TEST_F(KeyCallbackTest, ReleasesRepeatsAndOtherKeysAreIgnored)
{
    Capture capture;
    // One keystroke delivers a press and a release, and repeats while held; if those counted too,
    // a single stroke would move the level more than once.
    keyCallback(nullptr, GLFW_KEY_Q, 0, GLFW_RELEASE, 0);
    keyCallback(nullptr, GLFW_KEY_Q, 0, GLFW_REPEAT, 0);
    keyCallback(nullptr, GLFW_KEY_EQUAL, 0, GLFW_RELEASE, GLFW_MOD_SHIFT);
    keyCallback(nullptr, GLFW_KEY_F7, 0, GLFW_RELEASE, 0);
    press(GLFW_KEY_A);
    press(GLFW_KEY_F10);
    press(GLFW_KEY_ESCAPE);
    EXPECT_EQ(detailLevel, 1);
    EXPECT_FLOAT_EQ(windinfluence, 0.3f);
    EXPECT_EQ(displayMode, 0);
    EXPECT_EQ(capture.stdout_(), "");
}

TEST_F(KeyCallbackTest, HeldPlusAndMinusAreTheLayoutsKeysOrTheKeypads)
{
    FakeKeys keys;
    keys.keys = {GLFW_KEY_EQUAL};
    EXPECT_FALSE(plusHeld()) << "'=' alone types '=' on a US layout";
    keys.keys = {GLFW_KEY_EQUAL, GLFW_KEY_RIGHT_SHIFT};
    EXPECT_TRUE(plusHeld());
    // The keypad's plus counts as held without shift and on any layout, unlike in the callback,
    // where it doesn't steer the wind.
    keys.keys = {GLFW_KEY_KP_ADD};
    EXPECT_TRUE(plusHeld());
    EXPECT_FALSE(minusHeld());
    keys.keys = {GLFW_KEY_MINUS};
    EXPECT_TRUE(minusHeld());
    keys.keys = {GLFW_KEY_KP_SUBTRACT};
    EXPECT_TRUE(minusHeld());

    setSignKeys(SignKeys{GLFW_KEY_RIGHT_BRACKET, false, GLFW_KEY_SLASH});
    keys.keys = {GLFW_KEY_RIGHT_BRACKET};
    EXPECT_TRUE(plusHeld());
    // Left over from the US layout, these keys must no longer count as plus or minus.
    keys.keys = {GLFW_KEY_EQUAL, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_MINUS};
    EXPECT_FALSE(plusHeld());
    EXPECT_FALSE(minusHeld());
    keys.keys = {GLFW_KEY_SLASH};
    EXPECT_TRUE(minusHeld());
}

TEST_F(KeyCallbackTest, HeldDigitEndsTheFrameWithTwoEmptyLines)
{
    FakeKeys keys;
    Capture capture;
    writeTimingSeparator();
    EXPECT_EQ(capture.stdout_(), "");
    for (int key = GLFW_KEY_0; key <= GLFW_KEY_9; ++key) {
        // A second digit is held as well, so the test also shows that two held digits still give a
        // single pair of line ends.
        keys.keys = {key, GLFW_KEY_3};
        capture.clear();
        writeTimingSeparator();
        EXPECT_EQ(capture.stdout_(), "\n\n") << "key " << key;
    }
}

TEST_F(KeyCallbackTest, HeldKTakesThePointLightsFalloffAwayForTheFrame)
{
    FakeKeys keys;
    keys.keys = {GLFW_KEY_K};
    readLightKeys();
    EXPECT_EQ(pointLightAttenuation(), vec3(1.0f, 0.0f, 0.0f));
    // readLightKeys() sets the falloff anew from the key's state on each call, so a release takes
    // effect with the next call.
    keys.keys.clear();
    readLightKeys();
    EXPECT_EQ(pointLightAttenuation(), vec3(1.0f, 0.4f, 1.0f));
}

namespace {

// The name serves the failure messages; the function builds the fake layout afresh for each case.
struct Layout {
    const char* name;
    FakeLayout (*names)();
};
const Layout kUS{"US", usLayout}, kFrench{"French", frenchLayout}, kGerman{"German", germanLayout};

} // namespace

TEST_F(KeyCallbackTest, HeldLettersAreTheKeysThatTypeThemOnTheLayoutInUse)
{
    // The letters the controls use that move between these layouts, and the key each is on.
    const std::string letters = "QWASDYZM";
    const struct Case {
        const Layout& layout;
        char letter;
        int key;
    } cases[] = {
        {kUS, 'Q', GLFW_KEY_Q},         {kUS, 'W', GLFW_KEY_W},         {kUS, 'A', GLFW_KEY_A},
        {kUS, 'Y', GLFW_KEY_Y},         {kUS, 'Z', GLFW_KEY_Z},         {kUS, 'M', GLFW_KEY_M},
        {kFrench, 'Q', GLFW_KEY_A},     {kFrench, 'W', GLFW_KEY_Z},     {kFrench, 'A', GLFW_KEY_Q},
        {kFrench, 'Z', GLFW_KEY_W},     {kFrench, 'S', GLFW_KEY_S},     {kFrench, 'D', GLFW_KEY_D},
        {kFrench, 'Y', GLFW_KEY_Y},     {kFrench, 'M', GLFW_KEY_SEMICOLON},
        {kGerman, 'Y', GLFW_KEY_Z},     {kGerman, 'Z', GLFW_KEY_Y},     {kGerman, 'Q', GLFW_KEY_Q},
        {kGerman, 'W', GLFW_KEY_W},     {kGerman, 'A', GLFW_KEY_A},     {kGerman, 'M', GLFW_KEY_M},
    };
    // GLFW names keys by their place on a US keyboard, so on the French layout GLFW_KEY_Q types an
    // A.
    for (const Case& c : cases) {
        FakeKeys keys;
        keys.useLayout(c.layout.names());
        keys.keys = {c.key};
        // All eight letters are asked for each key, so a key that answers to its US letter as well
        // as its own is caught too.
        for (char letter : letters)
            EXPECT_EQ(keyHeld(letter), letter == c.letter)
                << c.layout.name << ": the key that types " << c.letter << ", asked for " << letter;
    }
}

TEST_F(KeyCallbackTest, PressedLettersActAsTheLayoutLabelsThem)
{
    // Q cycles the detail, M toggles the matrix look; a key in a US letter's place that types
    // another character does nothing.
    const struct Case {
        const Layout& layout;
        int key;
        bool detail, matrix;
    } cases[] = {
        {kUS, GLFW_KEY_Q, true, false},         {kUS, GLFW_KEY_M, false, true},
        {kUS, GLFW_KEY_SEMICOLON, false, false}, {kFrench, GLFW_KEY_A, true, false},
        {kFrench, GLFW_KEY_Q, false, false},     {kFrench, GLFW_KEY_SEMICOLON, false, true},
        {kFrench, GLFW_KEY_M, false, false},     {kGerman, GLFW_KEY_Q, true, false},
        {kGerman, GLFW_KEY_M, false, true},
    };
    for (const Case& c : cases) {
        // Both switches keep their values between cases, and the checks below compare with the
        // defaults: detail level 1 and the matrix look off.
        resetDemoSwitches();
        FakeKeys keys;
        keys.useLayout(c.layout.names());
        Capture quiet;
        press(c.key);
        EXPECT_EQ(detailLevel != 1, c.detail) << c.layout.name << " key " << c.key;
        EXPECT_EQ(matrixMode, c.matrix) << c.layout.name << " key " << c.key;
    }
}

TEST_F(KeyCallbackTest, PlusAndMinusAreFoundOnEachLayout)
{
    const struct Case {
        const Layout& layout;
        int plus;
        bool plusNeedsShift;
        int minus;
    } cases[] = {
        {kUS, GLFW_KEY_EQUAL, true, GLFW_KEY_MINUS},
        {kFrench, GLFW_KEY_EQUAL, true, GLFW_KEY_6},
        {kGerman, GLFW_KEY_RIGHT_BRACKET, false, GLFW_KEY_SLASH},
    };
    for (const Case& c : cases) {
        FakeKeys keys;
        // setSignKeys() isn't called here, so plus and minus have to be found from the layout
        // itself.
        keys.useLayout(c.layout.names());
        keys.keys = {c.plus};
        // Without shift the key counts only where it types '+' directly, as on the German layout.
        // With shift, below, it counts on all three.
        EXPECT_EQ(plusHeld(), !c.plusNeedsShift) << c.layout.name;
        keys.keys = {c.plus, GLFW_KEY_LEFT_SHIFT};
        EXPECT_TRUE(plusHeld()) << c.layout.name;
        EXPECT_FALSE(minusHeld()) << c.layout.name;
        keys.keys = {c.minus};
        EXPECT_TRUE(minusHeld()) << c.layout.name;
    }
}
