// Runs from the build folder, where the generated resource tree and the copied shaders are.
#include "app/Manifest.h"
#include "gl/Model.h"
#include "gl/PngDecoder.h"
#include "gl/ShaderProgram.h"
#include "gl/TextureRegistry.h"
#include "tests/gl/PngFixtures.h"
#include "tests/support/Capture.h"
#include "tests/support/Files.h"
#include "tests/support/LoadingLine.h"
#include "tests/support/MatrixTextureSet.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaFixture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The manifest's row for the program, or null.
const ShaderRow* programRow(const std::string& name)
{
    static const std::vector<ShaderRow> rows = shaderManifest();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const ShaderRow& r) { return r.name == name; });
    return found == rows.end() ? nullptr : &*found;
}

// Takes out of the global texture registry, on scope exit, every name it did not hold before,
// so that later tests see the registry as it was. The matrix set stays: scene objects keep
// pointers to it for the run.
class RegistryRestorer {
public:
    RegistryRestorer()
    {
        for (const auto& entry : textureRegistry.textures)
            before.insert(entry.first);
    }
    ~RegistryRestorer()
    {
        for (auto it = textureRegistry.textures.begin(); it != textureRegistry.textures.end();)
            it = before.count(it->first) != 0 ? std::next(it) : textureRegistry.textures.erase(it);
    }
    RegistryRestorer(const RegistryRestorer&) = delete;
    RegistryRestorer& operator=(const RegistryRestorer&) = delete;

private:
    std::set<std::string> before;
};

// A side x side RGB picture whose bytes differ from texel to texel.
PngFixture rgbSquare(int side)
{
    PngFixture f;
    f.width = f.height = side;
    for (int i = 0; i < side * side * 3; ++i)
        f.rows.push_back(uint8_t(i * 7));
    return f;
}

GLint levelSize(GLuint texture, GLenum parameter)
{
    glActiveTexture(GL_TEXTURE15);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    return value;
}

} // namespace

TEST(ManifestGL, TexturePhaseRegistersEveryNameAndKeepsTheFirstSSAORandomTexture)
{
    // The two SSAO files must differ in size for the check below to tell them apart.
    PngImage first, second;
    ASSERT_TRUE(decodePng("resources/textures/misc/SSAORandomTexture.png", false, first));
    ASSERT_TRUE(decodePng("resources/textures/misc/SSAORandomTexture1.png", false, second));
    ASSERT_EQ(first.width, 4u);
    ASSERT_EQ(first.height, 4u);
    ASSERT_EQ(second.width, 8u);

    registerMatrixTextures();
    const RegistryRestorer restorer;
    {
        // Files that no generator writes yet are reported by the loader; not the subject here.
        const Capture capture;
        loadTextures();
    }

    for (const TextureRow& row : textureManifest())
        EXPECT_EQ(textureRegistry.textures.count(row.name), 1u) << row.name;
    EXPECT_EQ(textureRegistry.textures.count("OrangeFireTexture000"), 1u);
    EXPECT_EQ(textureRegistry.textures.count("OrangeFireTexture160"), 1u);
    EXPECT_EQ(textureRegistry.textures.count("OrangeFireTexture161"), 0u);

    const Texture* ssao = textureRegistry.get("SSAORandomTexture");
    EXPECT_EQ(ssao->width, 4u);
    EXPECT_EQ(ssao->height, 4u);
    EXPECT_EQ(ssao->unit, 6);
    EXPECT_EQ(ssao->type, "random");
    EXPECT_EQ(levelSize(ssao->id, GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(levelSize(ssao->id, GL_TEXTURE_HEIGHT), 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(ManifestGL, TexturesDecodedSideBySideRegisterInRowOrderWithTheMessagesOfLoadingOneByOne)
{
    TempDir dir;
    // The first file is large and fails only near its end, so later ones are decoded (and
    // report) before it does.
    ASSERT_TRUE(writePngFixture(dir.file("large.png"), rgbSquare(512)));
    ASSERT_TRUE(writePngFixture(dir.file("two.png"), rgbSquare(2)));
    ASSERT_TRUE(writePngFixture(dir.file("four.png"), rgbSquare(4)));
    ASSERT_TRUE(writePngFixture(dir.file("matrixTile.png"), rgbSquare(8)));
    const std::string large = readBytes(dir.file("large.png"));
    dir.write("cut.png", large.substr(0, large.size() / 2));
    dir.write("lateCut.png", large.substr(0, large.size() * 9 / 10));
    dir.write("garbage.png", "not a picture at all");
    dir.write("odd.PNG", large);
    dir.write("good.tga", tga(3, 1, 24, std::string(9, '\x40')));
    dir.write("deep.tga", tga(1, 1, 16, std::string(2, '\x01')));

    struct Case {
        std::string file;
        std::string name;
        std::string message;  // the file's path stands for $
        uint32_t registeredSide;  // 0: registered empty (or, for "matrix", sized by its own chain)
    };
    std::vector<Case> cases = {
        {"lateCut.png", "LateCut", "PNG: setjmp failed\n", 0},
        {"missing.png", "Missing", "Texture file $ not found.\n", 0},
        {"large.png", "Large", "", 512},
        {"two.png", "Two", "", 2},
        {"cut.png", "Cut", "PNG: setjmp failed\n", 0},
        {"deep.tga", "Deep", "image load failed: $\n", 0},
        {"good.tga", "Good", "", 3},
        {"garbage.png", "Garbage", "Png signature check failed.\n", 0},
        {"odd.PNG", "Odd", "Error: File: $ - Type not supported!\n", 0},
        {"matrixTile.png", "Matrix", "", 0},
        // A second row under a name keeps the first one's texture.
        {"four.png", "Two", "", 2},
    };
    // Enough small rows after them to keep every worker busy past its lookahead.
    for (int i = 0; i < 24; ++i)
        cases.push_back({i % 3 == 0 ? "missing" + std::to_string(i) + ".png" : i % 3 == 1 ? "four.png" : "cut.png",
                         "Extra" + std::to_string(i),
                         i % 3 == 0 ? "Texture file $ not found.\n" : i % 3 == 1 ? "" : "PNG: setjmp failed\n",
                         i % 3 == 1 ? 4u : 0u});

    std::vector<TextureRow> rows;
    std::string expected;
    for (const Case& c : cases) {
        const std::string path = dir.file(c.file);
        rows.push_back({path, "DecodeAhead" + c.name, "diffuse", GL_TEXTURE_2D, 2, GL_REPEAT, GL_LINEAR, GL_LINEAR,
                        false, false});
        std::string message = c.message;
        if (const size_t at = message.find('$'); at != std::string::npos)
            message.replace(at, 1, path);
        expected += message;
    }

    // Loading the rows one by one, as a single thread would, is what every way below must print.
    {
        const RegistryRestorer restorer;
        const Capture merged(true);
        for (const TextureRow& r : rows) {
            const Texture texture(r.path, r.type, r.name, r.unit, r.target, r.wrap, r.magFilter, r.minFilter,
                                  r.mipmaps, r.srgb);
        }
        EXPECT_EQ(merged.stdout_(), expected);
    }

    // Workers as the machine offers them; none; and a system that refuses every thread.
    const auto refused = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    const std::vector<std::function<void()>> ways = {
        [&] { loadTextureRows(rows); },
        [&] { loadTextureRows(rows, 0); },
        [&] { loadTextureRows(rows, decodeWorkerCount(), refused); },
    };
    for (size_t way = 0; way < ways.size(); ++way) {
        SCOPED_TRACE("way " + std::to_string(way));
        const RegistryRestorer restorer;
        std::string console;
        {
            const Capture merged(true);
            ways[way]();
            console = merged.stdout_();
        }
        EXPECT_EQ(console, expected);

        for (const Case& c : cases) {
            SCOPED_TRACE(c.file + " as " + c.name);
            const Texture* texture = textureRegistry.get("DecodeAhead" + c.name);
            EXPECT_EQ(texture->width, c.registeredSide);
            EXPECT_EQ(levelSize(texture->id, GL_TEXTURE_WIDTH), GLint(c.name == "Matrix" ? 8 : c.registeredSide));
            EXPECT_EQ(texture->unit, 2);
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST(ManifestGL, SkyProgramIsBuiltFromItsLowerCaseFiles)
{
    const ShaderRow* sky = programRow("SkyboxShader");
    ASSERT_NE(sky, nullptr);
    const ShaderRow& row = *sky;
    ASSERT_TRUE(std::filesystem::exists(row.basePath + ".vert"));
    ASSERT_TRUE(std::filesystem::exists(row.basePath + ".frag"));
    const Capture capture;
    const ShaderProgram program(row.basePath, row.name, row.hasGeometry, row.hasTessControl, row.hasTessEvaluation,
                                row.transformFeedback);
    EXPECT_TRUE(program.valid);
    EXPECT_EQ(capture.stdout_(), "");
    EXPECT_EQ(capture.stderr_(), "");
}

TEST(ManifestGL, GeneratedModelsLoadThroughObjectShaderWithoutMessages)
{
    const ShaderRow* object = programRow("ObjectShader");
    ASSERT_NE(object, nullptr);
    const ShaderRow& objectRow = *object;
    ShaderProgram program(objectRow.basePath, objectRow.name, objectRow.hasGeometry, objectRow.hasTessControl,
                          objectRow.hasTessEvaluation, objectRow.transformFeedback);
    ASSERT_TRUE(program.valid);

    int checked = 0;
    for (const ModelRow& row : modelManifest()) {
        if (row.program != "ObjectShader")
            continue;
        SCOPED_TRACE(row.path);
        ++checked;
        const Capture capture;
        const Model model(row.path, &program, row.pointModel);
        const LoadingLine line = parseLoadingLine(capture.stdout_(), row.path);
        ASSERT_TRUE(line.matched) << "output: " << capture.stdout_();
        EXPECT_EQ(line.rest, "");
        EXPECT_EQ(capture.stderr_(), "");
        EXPECT_GE(line.meshes, 1);
        EXPECT_GT(line.vertices, 0);
        // Drawn as consecutive triangles straight from the vertex arrays.
        EXPECT_EQ(line.vertices % 3, 0);
        EXPECT_EQ(model.vao.vertexCount, line.vertices);
        EXPECT_EQ(model.vao.attributeNames, (std::vector<std::string>{"position", "normal", "uv"}));
        EXPECT_LE(model.minX, model.maxX);
        EXPECT_LE(model.minY, model.maxY);
        EXPECT_LE(model.minZ, model.maxZ);
    }
    EXPECT_EQ(checked, 5);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
