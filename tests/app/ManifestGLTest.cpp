// Runs from the build folder, where the generated resource tree and the copied shaders are.
#include "app/Manifest.h"
#include "gl/Model.h"
#include "gl/PngDecoder.h"
#include "gl/ShaderProgram.h"
#include "gl/TextureRegistry.h"
#include "tests/support/Capture.h"
#include "tests/support/LoadingLine.h"
#include "tests/support/MatrixTextureSet.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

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
