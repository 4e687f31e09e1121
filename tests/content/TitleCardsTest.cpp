/*
 * Writes five title card maps once for the suite, loads them back and judges them as they look on
 * the screen. showThroughTitleCamera() casts each pixel onto the ground plane and reads the card
 * there; the resulting Screen is compared with the words' own layout, measured for its inked box,
 * or cut into letters by runs of inked columns. Other tests read the map's texels directly, in
 * world units from -80 to 80. The two tests at the end stand outside the fixture, each with its
 * own directory, and cover a missing font file and the overlay font's copy.
 */
#include "content/fonts/OverlayFont.h"
#include "content/fonts/TrueTypeFont.h"
#include "content/textures/TitleCards.h"

#include "base/math/Camera.h"
#include "tests/content/FieldMaps.h"
#include "tests/support/Files.h"
#include "tests/support/Readback.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 360;
constexpr float Aspect = float(ScreenWidth) / float(ScreenHeight);

// The main camera as the first episode sets it for the title cards.
Camera titleCamera()
{
    Camera camera(60.0f, Aspect, 0.1f, 400.0f, Camera::Ordinary, nullptr);
    camera.target = vec3(0.0f, 114.0f, -85.15f);
    camera.yaw = 0.0f;
    camera.pitch = -1.033f;
    // The fields above are assigned directly, so the flag is raised by hand before update();
    // callers read the eye and the matrices from the returned camera.
    camera.dirty = true;
    camera.update();
    return camera;
}

// Takes the centre of a pixel to device coordinates, turning y over because row 0 is the top.
// Pixel (0, 0) gives about (-0.998, 0.997), and the last one, (639, 359), gives (0.998, -0.997).
vec2 deviceOf(int px, int py)
{
    return {(float(px) + 0.5f) / float(ScreenWidth) * 2.0f - 1.0f, 1.0f - (float(py) + 0.5f) / float(ScreenHeight) * 2.0f};
}

// What the title camera shows of a card, in software: each pixel's ray through the engine
// camera's inverse view-projection meets the flat ground (the cards are shown with the
// terrain's height off); the card is sampled there as the grass samples it. Row 0 is the top.
struct Screen {
    std::vector<float> ink;
    std::vector<bool> field;
    float at(int x, int y) const { return ink[size_t(y) * ScreenWidth + size_t(x)]; }
};

// Pixels whose ray misses the card keep their starting values, no ink and field false, so
// picture() can tell bare ground from what lies outside the field.
Screen showThroughTitleCamera(const FieldMap& card)
{
    const Camera camera = titleCamera();
    Screen screen{std::vector<float>(ScreenWidth * ScreenHeight, 0.0f), std::vector<bool>(ScreenWidth * ScreenHeight)};
    for (int py = 0; py < ScreenHeight; ++py)
        for (int px = 0; px < ScreenWidth; ++px) {
            const vec2 d = deviceOf(px, py);
            vec4 nearPoint = camera.inverseViewProjection * vec4(d, -1.0f, 1.0f);
            vec4 farPoint = camera.inverseViewProjection * vec4(d, 1.0f, 1.0f);
            // The inverse projection leaves homogeneous points; they are positions in the world
            // only after the division by w.
            const vec3 a = vec3(nearPoint) / nearPoint.w;
            const vec3 b = vec3(farPoint) / farPoint.w;
            // Solves a.y + t * (b.y - a.y) = 0 for t, the place on the line where the height is 0.
            // With a.y = 100 and b.y = -300, t is -100 / -400 = 0.25.
            const vec3 ground = a + (b - a) * (-a.y / (b.y - a.y));
            if (std::max(std::abs(ground.x), std::abs(ground.z)) > 80.0f)
                continue;
            const size_t i = size_t(py) * ScreenWidth + size_t(px);
            screen.field[i] = true;
            screen.ink[i] = card.sample(ground.x, ground.z).r;
        }
    return screen;
}

Image picture(const Screen& screen)
{
    Image image(ScreenWidth, ScreenHeight, 3);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const size_t i = size_t(y) * ScreenWidth + size_t(x);
            const vec3 base = screen.field[i] ? vec3(0.06f, 0.1f, 0.05f) : vec3(0.0f);
            // Ink is used as the blend weight, so soft letter edges stay soft in the saved
            // picture.
            const vec3 c = glm::mix(base, vec3(0.62f, 0.86f, 0.3f), screen.ink[i]);
            for (int k = 0; k < 3; ++k)
                image.at(x, y)[k] = uint8_t(std::lround(c[k] * 255.0f));
        }
    return image;
}

// Intersection over union of two inked masks (coverage at least one half).
template <typename A, typename B>
float overlap(A a, B b)
{
    int both = 0, either = 0;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool ia = a(x, y) >= 0.5f, ib = b(x, y) >= 0.5f;
            // Each bool adds 0 or 1. With 90 pixels inked in both masks and 100 in at least one,
            // the result is 0.9; two blank masks give 0 rather than a division by zero.
            both += ia && ib;
            either += ia || ib;
        }
    return either ? float(both) / float(either) : 0.0f;
}

// Runs of columns 0 ... width - 1 that hold ink, in order, as (first, last) column.
template <typename Inked>
std::vector<std::pair<int, int>> inkedColumnRuns(int width, Inked inked)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < width; ++x) {
        if (!inked(x))
            continue;
        // A single blank column is enough to end a run: ink in columns 2, 3 and 5 gives (2, 3) and
        // (5, 5).
        if (runs.empty() || runs.back().second != x - 1)
            runs.emplace_back(x, x);
        else
            runs.back().second = x;
    }
    return runs;
}

// Returns an index, not a width. The comparison is strict, so the first of equally narrow runs
// wins, and an empty list also gives 0, which is why callers assert the number of runs first.
size_t narrowest(const std::vector<std::pair<int, int>>& runs)
{
    size_t best = 0;
    for (size_t k = 1; k < runs.size(); ++k)
        if (runs[k].second - runs[k].first < runs[best].second - runs[best].first)
            best = k;
    return best;
}

class TitleCards : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<TempDir>();
        ASSERT_TRUE(writeTitleCards(dir->path(), QUILLMERE_TITLE_FONT));
        // Files are numbered from 1 but the vector from 0, so cards[0] is IntroTexture1.png.
        for (int i = 1; i <= 5; ++i)
            cards.push_back(loadFieldMap(dir->file(file(i))));
    }
    static void TearDownTestSuite()
    {
        dir.reset();
        // The vector is static and set-up appends to it, so without this a repeated run of the
        // suite in one process would find ten cards.
        cards.clear();
    }
    static std::string file(int number) { return "textures/grass/IntroTexture" + std::to_string(number) + ".png"; }

    static std::unique_ptr<TempDir> dir;
    static std::vector<FieldMap> cards;
};

// GoogleTest makes a new fixture object for each test, so what the tests share has to be static
// and defined here.
std::unique_ptr<TempDir> TitleCards::dir;
std::vector<FieldMap> TitleCards::cards;

} // namespace

// The first set comes from the suite's set-up and the second goes to another directory, so neither
// the time nor the target path may leave a trace in the files.
TEST_F(TitleCards, WritesTheSameBytesOnEveryRun)
{
    TempDir again;
    ASSERT_TRUE(writeTitleCards(again.path(), QUILLMERE_TITLE_FONT));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(readBytes(dir->file(file(i))), readBytes(again.file(file(i)))) << file(i);
}

TEST_F(TitleCards, TitleViewIsTheEngineCamerasView)
{
    const Camera camera = titleCamera();
    for (float z = -80.0f; z <= 80.0f; z += 40.0f)
        for (float x = -80.0f; x <= 80.0f; x += 40.0f) {
            const vec4 clip = camera.viewProjection * vec4(x, 0.0f, z, 1.0f);
            const glm::vec2 view = titleViewOf(glm::vec3(x, 0.0f, z));
            // View coordinates are measured in half screen heights: y runs from -1 to 1 and x from
            // about -1.78 to 1.78, hence the factor Aspect on x alone.
            EXPECT_NEAR(view.x, clip.x / clip.w * Aspect, 1e-4f) << x << ", " << z;
            EXPECT_NEAR(view.y, clip.y / clip.w, 1e-4f) << x << ", " << z;
            const glm::vec3 back = titleGroundAt(view);
            EXPECT_NEAR(back.x, x, 1e-3f);
            EXPECT_NEAR(back.z, z, 1e-3f);
        }
    // Its line of sight is the camera's, from the eye to the target.
    const vec3 sight = normalize(camera.target - camera.eye);
    // For two unit vectors a dot product of 1 means the same direction; the line after it checks
    // that this direction falls on the middle of the view.
    EXPECT_NEAR(glm::dot(titleViewDirection(), glm::vec3(sight.x, sight.y, sight.z)), 1.0f, 1e-6f);
    EXPECT_NEAR(glm::length(titleViewAlong(titleViewDirection())), 0.0f, 1e-6f);
}

TEST_F(TitleCards, EachCardReadsUprightAndCentredFromTheTitleCamera)
{
    // Saved for people to look at: test-output/title-card-1.png to -5.png, the cards as the
    // title camera shows them (field dark green, words light green).
    const TrueTypeFont font(QUILLMERE_TITLE_FONT);
    ASSERT_TRUE(font.valid());
    for (size_t i = 0; i < cards.size(); ++i) {
        ASSERT_TRUE(cards[i].loaded());
        const Screen screen = showThroughTitleCamera(cards[i]);
        saveTestImage("title-card-" + std::to_string(i + 1), picture(screen));

        // The words as they were set, and set mirror-wise: the card must match the first.
        const TitleCardLayout layout(font, titleCardLines()[i]);
        const auto shown = [&](int x, int y) { return screen.at(x, y); };
        const auto upright = [&](int x, int y) {
            const vec2 d = deviceOf(x, y);
            return layout.coverage(glm::vec2(d.x * Aspect, d.y));
        };
        const auto mirrored = [&](int x, int y) {
            const vec2 d = deviceOf(x, y);
            return layout.coverage(glm::vec2(-d.x * Aspect, d.y));
        };
        // The shares leave room for edges softened by sampling the map, while the mirrored words
        // must fail clearly. A blank card scores 0 and is caught by the first check.
        EXPECT_GT(overlap(shown, upright), 0.85f) << "card " << i + 1;
        EXPECT_LT(overlap(shown, mirrored), 0.5f) << "card " << i + 1;

        // The ink's box is centred on the middle of the view and spans a good part of it.
        int left = ScreenWidth, right = -1, top = ScreenHeight, bottom = -1;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x)
                if (screen.at(x, y) >= 0.5f) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // The + 1 counts the last pixel's full width: ink from column 0 to 639 is centred on 320.
        // A blank card would pass both centre checks, since 640 and -1 also give 320, but its span
        // of -641 fails the last one.
        EXPECT_NEAR(0.5f * float(left + right + 1), 0.5f * ScreenWidth, 0.02f * ScreenWidth) << "card " << i + 1;
        EXPECT_NEAR(0.5f * float(top + bottom + 1), 0.5f * ScreenHeight, 0.03f * ScreenHeight) << "card " << i + 1;
        EXPECT_GT(right - left, ScreenWidth * 2 / 5) << "card " << i + 1;
    }
}

TEST_F(TitleCards, TheNameReadsLeftToRightAndIsMirroredInTheMap)
{
    // QUILLMERE: nine letters, the narrow I third from the left on the screen.
    const Screen screen = showThroughTitleCamera(cards[0]);
    const auto screenRuns = inkedColumnRuns(ScreenWidth, [&](int x) {
        for (int y = 0; y < ScreenHeight; ++y)
            if (screen.at(x, y) >= 0.5f)
                return true;
        return false;
    });
    // Nine runs also show that no two neighbouring letters touch or share a column.
    ASSERT_EQ(screenRuns.size(), 9u);
    EXPECT_EQ(narrowest(screenRuns), 2u);

    // The screen's right is world -x, so in the map, read from column 0 (x = -80) up, the I
    // is third from the far end.
    const FieldMap& map = cards[0];
    const auto mapRuns = inkedColumnRuns(int(map.png.width), [&](int column) {
        for (int row = 0; row < int(map.png.height); ++row)
            if (map.texel(column, row, 0) >= 0.5f)
                return true;
        return false;
    });
    ASSERT_EQ(mapRuns.size(), 9u);
    // Mirroring turns index 2 of nine into 8 - 2 = 6.
    EXPECT_EQ(narrowest(mapRuns), 6u);
}

TEST_F(TitleCards, WordsStayInsideTheFieldAndSpanMostOfIt)
{
    for (size_t i = 0; i < cards.size(); ++i) {
        const FieldMap& map = cards[i];
        const int size = int(map.png.width);
        float lowX = 80.0f, highX = -80.0f;
        for (int row = 0; row < size; ++row)
            for (int column = 0; column < size; ++column) {
                // Even the faintest edge of a letter counts here, unlike the half coverage used
                // elsewhere, so the margin below holds for every trace of ink.
                if (map.texel(column, row, 0) == 0.0f)
                    continue;
                const float x = -80.0f + 160.0f * float(column) / float(size - 1);
                const float z = -80.0f + 160.0f * float(row) / float(size - 1);
                // Keeps at least 4 units clear on all four sides of the field.
                ASSERT_LT(std::max(std::abs(x), std::abs(z)), 76.0f) << "card " << i + 1;
                lowX = std::min(lowX, x);
                highX = std::max(highX, x);
            }
        // Both bounds start at the opposite ends, so a blank card gives -80 - 80 = -160 and fails.
        EXPECT_GT(highX - lowX, 90.0f) << "card " << i + 1;
    }
}

TEST(ContentTitleCards, UnreadableFontIsReportedAndNothingWritten)
{
    TempDir dir;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writeTitleCards(dir.path(), dir.file("missing.ttf")));
    // The message has to name the package that supplies the font, so that the reader knows what to
    // install.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("fonts-dejavu-core"), std::string::npos);
    EXPECT_TRUE(filesUnder(dir.path()).empty());
}

TEST(ContentOverlayFont, IsAByteCopyOfAMonospacedFace)
{
    TempDir dir;
    ASSERT_TRUE(writeOverlayFont(dir.path(), QUILLMERE_OVERLAY_FONT));
    const std::string copy = dir.file("fonts/consola.ttf");
    EXPECT_EQ(readBytes(copy), readBytes(QUILLMERE_OVERLAY_FONT));
    const TrueTypeFont font(copy);
    ASSERT_TRUE(font.valid());
    // In a proportional face four i's would come out narrower than four W's.
    EXPECT_EQ(font.renderLine("iiii", 16).width, font.renderLine("WWWW", 16).width);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(writeOverlayFont(dir.path(), dir.file("missing.ttf")));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("missing.ttf"), std::string::npos);
}
