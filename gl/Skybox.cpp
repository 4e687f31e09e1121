/*
 * Draws a textured cube around the camera as the sky. The constructor uploads the cube and its six
 * face images, update() places the cube and picks new texture indices at random intervals of scene
 * time, and draw() renders it from the eye's direction alone. The shader is borrowed and must
 * outlive the object, whose vertex arrays are built against that program's attribute locations.
 */
#include "gl/Skybox.h"

#include "base/math/Camera.h"
#include "base/Globals.h"
#include "base/Rand.h"
#include "base/SceneClock.h"
#include "base/StateArchive.h"
#include "gl/GLContext.h"
#include "gl/MatrixTextures.h"
#include "gl/ShaderProgram.h"
#include "gl/TgaLoader.h"

#include <epoxy/gl.h>

#include <cmath>

namespace {

struct Face {
    GLenum target;
    const char* file;
};

const Face kFaces[6] = {
    {GL_TEXTURE_CUBE_MAP_POSITIVE_X, "xpos.tga"}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, "xneg.tga"},
    {GL_TEXTURE_CUBE_MAP_POSITIVE_Y, "ypos.tga"}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, "yneg.tga"},
    {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, "zpos.tga"}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, "zneg.tga"},
};

// Six faces of two triangles each, as position / uv, in upload order.
struct CubeVertex {
    vec3 position;
    vec2 uv;
};
const CubeVertex kCube[36] = {
    {{-1, -1, -1}, {1, 0}}, {{-1, 1, -1}, {1, 1}}, {{1, 1, -1}, {0, 1}},
    {{1, 1, -1}, {0, 1}},   {{1, -1, -1}, {0, 0}}, {{-1, -1, -1}, {1, 0}},
    {{-1, -1, 1}, {0, 0}},  {{1, -1, 1}, {1, 0}},  {{1, 1, 1}, {1, 1}},
    {{1, 1, 1}, {1, 1}},    {{-1, 1, 1}, {0, 1}},  {{-1, -1, 1}, {0, 0}},
    {{-1, 1, -1}, {0, 1}},  {{-1, 1, 1}, {0, 0}},  {{1, 1, 1}, {1, 0}},
    {{1, 1, 1}, {1, 0}},    {{1, 1, -1}, {1, 1}},  {{-1, 1, -1}, {0, 1}},
    {{-1, -1, -1}, {0, 0}}, {{1, -1, -1}, {1, 0}}, {{1, -1, 1}, {1, 1}},
    {{1, -1, 1}, {1, 1}},   {{-1, -1, 1}, {0, 1}}, {{-1, -1, -1}, {0, 0}},
    {{-1, -1, -1}, {0, 0}}, {{-1, -1, 1}, {1, 0}}, {{-1, 1, 1}, {1, 1}},
    {{-1, 1, 1}, {1, 1}},   {{-1, 1, -1}, {0, 1}}, {{-1, -1, -1}, {0, 0}},
    {{1, -1, 1}, {0, 0}},   {{1, -1, -1}, {1, 0}}, {{1, 1, -1}, {1, 1}},
    {{1, 1, -1}, {1, 1}},   {{1, 1, 1}, {0, 1}},   {{1, -1, 1}, {0, 0}},
};

// The sky's half size, and how much it sinks with the eye height.
constexpr float kSkyScale = 120.0f;
// An eye height of 40 lowers the cube by 40 / 80 = 0.5 units.
constexpr float kEyeHeightDivisor = 80.0f;

} // namespace

Skybox::Skybox(const std::string& directory, ShaderProgram* program) : shader(program)
{
    std::vector<vec3> positions;
    std::vector<vec2> uvs;
    for (const CubeVertex& v : kCube) {
        positions.push_back(v.position);
        uvs.push_back(v.uv);
    }
    vao.addVBO(shader->program, "position", positions, GL_STATIC_DRAW);
    vao.addVBO(shader->program, "uv", uvs, GL_STATIC_DRAW);

    glGenTextures(1, &cubeMap);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // At the default alignment of 4, a row of 3 BGR pixels (9 bytes) would be read as 12, which
    // skews the picture and runs past the end of the data. The earlier value is put back after the
    // uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // BGR rows are tightly packed
    for (const Face& face : kFaces) {
        TgaImage image;
        // A face that fails is still allocated, empty, at the size its header gave.
        const bool loaded = readTga(directory + face.file, image);
        glTexImage2D(face.target, 0, static_cast<GLint>(image.internalFormat), static_cast<GLsizei>(image.width),
                     static_cast<GLsizei>(image.height), 0, image.format, GL_UNSIGNED_BYTE,
                     loaded ? image.pixels.data() : nullptr);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_MIRRORED_REPEAT);
    // The minifying filter reads mipmaps, so the cube map is incomplete until this fills the
    // levels below 0 from the six faces.
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    // Holds only until update() replaces the whole matrix.
    modelMatrix = translate(mat4(1.0f), vec3(0.0f, 0.3f, 0.0f));
}

Skybox::~Skybox()
{
    if (cubeMap != 0 && glContextCurrent())
        glDeleteTextures(1, &cubeMap);
}

void Skybox::update(const Camera& camera)
{
    // The scale applies to the cube first and the shift after it, so the shift is in world units
    // and is not multiplied by 120.
    modelMatrix = ::scale(translate(mat4(1.0f), vec3(0.0f, -camera.eye.y / kEyeHeightDivisor, 0.0f)), vec3(kSkyScale));

    const float now = static_cast<float>(sceneTime());
    // The two indices run on separate timers, so they change independently. A draw of 0.6 sets the
    // next switch 0.18 later and picks index floor(2.4) = 2.
    if (now > nextMatrixSwitch) {
        nextMatrixSwitch = now + demoRandUnit() * 0.3f;
        matrixTextureIndex = static_cast<int32_t>(std::floor(demoRandUnit() * 4.0f));
    }
    if (now > nextGlowSwitch) {
        nextGlowSwitch = now + demoRandUnit() * 0.3f;
        matrixGlowIndex = static_cast<int32_t>(std::floor(demoRandUnit() * 2.0f));
    }
}

void Skybox::draw(const Camera& camera)
{
    shader->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    // Samplers accept only the signed integer call, which setUniform() has no overload for.
    glUniform1i(glGetUniformLocation(shader->program, "cubeMap"), 0);

    bindMatrixTextures(*shader, matrixGlowIndex, matrixTextureIndex);

    // The view without its translation: the sky never comes closer.
    const mat4 rotationOnly(glm::mat3(camera.view));
    // Read from right to left: the cube is placed, turned by the camera's rotation, then
    // projected.
    shader->setUniform("mvpMatrix", camera.projection * rotationOnly * modelMatrix);
    shader->setUniform("matrixMode", matrixMode);
    const float matrixScale = 2.0f;
    shader->setUniform("matrixScale", matrixScale);

    // With the depth test off the sky ignores existing depth and writes none, so geometry drawn
    // afterwards covers it at any distance. Culling is off because the cube is seen from inside.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    vao.draw(GL_TRIANGLES);
    // Both states are switched on without asking what they were, so code after draw() finds them
    // enabled.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glUseProgram(0);
}

void Skybox::keepState(StateArchive& archive)
{
    // The switch times are points in scene time, so they fit only a scene clock restored to the
    // same moment.
    archive.io(modelMatrix, matrixTextureIndex, matrixGlowIndex, nextMatrixSwitch, nextGlowSwitch);
}
