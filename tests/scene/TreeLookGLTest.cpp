// The shipped tree as the film shows it: placed as the scene places it, on a grass-green
// field under the sky, written into a G-buffer by its own program and lit by the sun. The
// pictures are saved for the eye; the checks make sure a full, green crown stands on a brown
// trunk where the tree is placed.
#include "app/Manifest.h"
#include "base/math/Camera.h"
#include "base/Globals.h"
#include "gl/GBuffer.h"
#include "gl/Model.h"
#include "scene/Tree.h"
#include "tests/scene/TreeFixtures.h"
#include "tests/support/Capture.h"
#include "tests/support/Readback.h"
#include "tests/support/ShippedAssets.h"
#include "tests/support/SunlitView.h"
#include "tests/support/TempDir.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

const vec3 kTreePosition(32.9469f, 2.6341f, 43.0515f);
// The crown's middle and the trunk below it, in the world, as the model places them.
const vec3 kCrownCentre = kTreePosition + vec3(0.0f, 8.3f, 0.0f);
const vec3 kTrunk = kTreePosition + vec3(0.0f, 1.6f, 0.0f);

// A square of field around the tree, at the height of its foot.
std::string fieldObj()
{
    std::ostringstream obj;
    const float y = kTreePosition.y;
    obj << "v -120 " << y << " -80\nv 180 " << y << " -80\nv 180 " << y << " 160\nv -120 " << y << " 160\n"
        << "vt 0 0\nvt 75 0\nvt 75 60\nvt 0 60\nvn 0 1 0\n"
        << "f 1/1/1 4/4/1 3/3/1\nf 1/1/1 3/3/1 2/2/1\n";
    return obj.str();
}

class TreeScene : public SunlitView {
public:
    TreeScene() : SunlitView(kWidth, kHeight, 0.5f)
    {
        // The glyph frames of the matrix look, for the picture in that look.
        for (const TextureRow& r : textureManifest())
            if (r.name.rfind("Matrix", 0) == 0 && !textureRegistry.textures.count(r.name))
                textureRegistry.add(r.path, r.name, r.type, r.target, r.unit, r.wrap, r.magFilter, r.minFilter,
                                    r.mipmaps, r.srgb);
        treeProgram = registerTreeResources();

        // A meadow green with some mottling, for the field under the tree.
        std::vector<float> grass;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const float v = 0.85f + 0.15f * float((x * 7 + y * 13 + x * y * 5) % 11) / 10.0f;
                grass.insert(grass.end(), {0.30f * v, 0.48f * v, 0.16f * v, 1.0f});
            }
        grassTexture = std::make_unique<Texture>(grass.data(), 16, 16, 0, GL_TEXTURE_2D, "diffuse", "LookGrass",
                                                 GL_RGBA32F, GL_RGBA, GL_REPEAT, GL_LINEAR, GL_LINEAR, false);
        fieldModel = std::make_unique<Model>(dir.write("field.obj", fieldObj()), shaderRegistry.get("ObjectShader"),
                                             false);
        field = object("Field", fieldModel.get(), grassTexture.get(), vec3(0.0f), vec3(1.0f), {0.7f, 0.8f, 0.1f, 3.0f});

        tree = std::make_unique<Tree>(treeProgram, 0.3f, 0.7f, 0.6f, 10.0f);
        tree->position = kTreePosition;
        tree->rotation = vec3(0.0f, 0.0f, -90.0f);
        tree->scale = vec3(1.4f, 1.4f, 2.0f);
        tree->dirty = true;
        tree->update(0.0f);

        addSky();
    }

    void render(bool matrixLook = false)
    {
        beginGeometry();
        drawObjects({field.get()}, camera, matrixLook);
        treeProgram->use();
        tree->draw(&camera, matrixLook, false, false);
        light();
    }

    Image positions() const { return readTexture(gBuffer.textures[GBuffer::Position]->id); }

    TempDir dir;
    ShaderProgram* treeProgram = nullptr;
    std::unique_ptr<Texture> grassTexture;
    std::unique_ptr<Model> fieldModel;
    std::unique_ptr<SceneObject> field;
    std::unique_ptr<Tree> tree;
};

bool covered(const Image& positions, int x, int y)
{
    return x >= 0 && y >= 0 && x < positions.width && y < positions.height && positions.at(x, y)[3] == 255;
}

} // namespace

TEST(TreeLook, FullGreenCrownOnABrownTrunkInTheSun)
{
    Capture capture;
    TreeScene scene;
    ASSERT_NE(treeModel, nullptr) << capture.stdout_();
    EXPECT_EQ(capture.stderr_(), "");
    capture.clear();

    // From the sunny side, a little above the ground, the whole tree in view.
    aim(scene.camera, kTreePosition + vec3(-19.0f, 3.4f, 17.0f), kTreePosition + vec3(0.0f, 6.8f, 0.0f));
    scene.render();
    const Image lit = scene.total();
    const Image positions = scene.positions();
    saveTestImage("tree_look", lit);
    EXPECT_EQ(capture.stdout_(), "") << "every uniform and attribute of the tree's program is in use";

    // Within the crown's middle, almost every pixel is foliage in front of the sky, and green.
    const auto [cx, cy] = projectToPixel(scene.camera, kCrownCentre, kWidth, kHeight);
    const int radius = 60;
    int inside = 0, foliage = 0, green = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius)
                continue;
            ++inside;
            if (!covered(positions, x, y))
                continue;
            ++foliage;
            const uint8_t* p = lit.at(x, y);
            green += p[1] > p[0] && p[1] > p[2];
        }
    EXPECT_GT(foliage, inside * 95 / 100) << "a full crown";
    EXPECT_GT(green, foliage * 8 / 10) << "of green leaves";

    // The trunk under the crown: bark, brownish grey, not green.
    const auto [tx, ty] = projectToPixel(scene.camera, kTrunk, kWidth, kHeight);
    ASSERT_TRUE(covered(positions, tx, ty));
    const uint8_t* bark = lit.at(tx, ty);
    EXPECT_GE(bark[0], bark[2]) << "bark is warmer than blue";
    EXPECT_LE(bark[1], bark[0] + 8) << "bark is not leaf-green";

    // The crown is broad: leaves reach at least 5 units to either side of the trunk.
    const auto [lx, ly] = projectToPixel(scene.camera, kCrownCentre - 5.0f * scene.camera.right(), kWidth, kHeight);
    const auto [rx, ry] = projectToPixel(scene.camera, kCrownCentre + 5.0f * scene.camera.right(), kWidth, kHeight);
    EXPECT_TRUE(covered(positions, lx, ly)) << "left";
    EXPECT_TRUE(covered(positions, rx, ry)) << "right";

    // From far off, as the swoop over the island shows it, the crown stays as full: the
    // leaves' cut-out survives the small mip levels.
    aim(scene.camera, kTreePosition + vec3(-62.0f, 14.0f, 55.0f), kCrownCentre);
    scene.render();
    saveTestImage("tree_look_far", scene.total());
    const Image farPositions = scene.positions();
    const auto [fx, fy] = projectToPixel(scene.camera, kCrownCentre, kWidth, kHeight);
    int farInside = 0, farFoliage = 0;
    for (int y = fy - 12; y <= fy + 12; ++y)
        for (int x = fx - 12; x <= fx + 12; ++x) {
            ++farInside;
            farFoliage += covered(farPositions, x, y);
        }
    EXPECT_GT(farFoliage, farInside * 95 / 100) << "a full crown from far off";

    // Against the light, and from close under the crown, for the eye.
    aim(scene.camera, kTreePosition + vec3(20.0f, 4.0f, -16.0f), kTreePosition + vec3(0.0f, 6.8f, 0.0f));
    scene.render();
    saveTestImage("tree_look_backlit", scene.total());
    aim(scene.camera, kTreePosition + vec3(-7.0f, 2.0f, 6.0f), kTreePosition + vec3(0.0f, 6.0f, 0.0f));
    scene.render();
    saveTestImage("tree_look_close", scene.total());
    aim(scene.camera, kTreePosition + vec3(-2.6f, 1.6f, 2.2f), kTreePosition + vec3(0.0f, 1.4f, 0.0f));
    scene.render();
    saveTestImage("tree_look_bark", scene.total());
    aim(scene.camera, kTreePosition + vec3(-19.0f, 3.4f, 17.0f), kTreePosition + vec3(0.0f, 6.8f, 0.0f));
    scene.render(true);
    saveTestImage("tree_look_matrix", scene.total());
}
