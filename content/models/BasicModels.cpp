#include "content/models/BasicModels.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

constexpr float Pi = 3.14159265358979f;

// Where the marker texture (256 x 256, drawn y down) pictures things, in UV (v up).
glm::vec2 markerUv(float px, float py)
{
    return {px / 256.0f, 1.0f - py / 256.0f};
}

// Maps a lathe's own coordinates (u around, v along the profile) onto a patch of the texture.
void paintPatch(Mesh& mesh, glm::vec2 uvFrom, glm::vec2 uvTo)
{
    for (glm::vec2& uv : mesh.uvs)
        uv = glm::mix(uvFrom, uvTo, uv);
}

// A reel: a disc about the x axis whose flat faces show the pictured reel at `centrePx`.
Mesh makeReel(glm::vec3 centre, float radius, float width, glm::vec2 centrePx, float radiusPx)
{
    Mesh reel = makeCylinder(radius, 0.5f * width, 32);
    reel.transform(glm::translate(glm::mat4(1.0f), centre) *
                   glm::rotate(glm::mat4(1.0f), 0.5f * Pi, glm::vec3(0.0f, 0.0f, 1.0f)));
    const glm::vec2 c = markerUv(centrePx.x, centrePx.y);
    const float r = radiusPx / 256.0f;
    for (size_t i = 0; i < reel.vertexCount(); ++i) {
        const glm::vec3 local = reel.positions[i] - centre;
        if (std::abs(reel.normals[i].x) > 0.5f)
            // Both faces the same way round: forward (-z) to the right of the picture, up up.
            reel.uvs[i] = c + r * glm::vec2(-local.z, local.y) / radius;
        else
            // The rim takes the pale body colour of the pictured camera.
            reel.uvs[i] = markerUv(104.0f + 8.0f * reel.uvs[i].x, 156.0f);
    }
    return reel;
}

} // namespace

Mesh makeCubeModel()
{
    return makeBox(glm::vec3(1.0f));
}

Mesh makeSphereModel()
{
    return makeUvSphere(1.0f, 16, 24);
}

Mesh makeCameraCubeModel()
{
    const float half = 0.34f;
    Mesh body = makeBox(glm::vec3(half));
    // The -x side would show the camera backwards; mirror its picture so both sides look ahead.
    for (size_t i = 0; i < body.vertexCount(); ++i)
        if (body.normals[i].x < -0.5f)
            body.uvs[i].x = 1.0f - body.uvs[i].x;

    // Lens barrel and a flared hood along -z, in the dark brushed steel below the picture.
    Mesh barrel = makeLathe({{0.0f, 0.0f}, {0.15f, 0.0f}, {0.15f, 0.2f}, {0.13f, 0.2f}}, 32);
    paintPatch(barrel, markerUv(40.0f, 232.0f), markerUv(216.0f, 206.0f));
    Mesh hood = makeLathe({{0.13f, 0.18f}, {0.15f, 0.18f}, {0.21f, 0.34f}, {0.19f, 0.34f}, {0.11f, 0.2f},
                           {0.0f, 0.2f}},
                          32);
    paintPatch(hood, markerUv(40.0f, 206.0f), markerUv(216.0f, 232.0f));
    Mesh lens = merge({barrel, hood});
    lens.transform(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -half + 0.02f)) *
                   glm::rotate(glm::mat4(1.0f), -0.5f * Pi, glm::vec3(1.0f, 0.0f, 0.0f)));

    // Two reels standing on the body, the larger one in front, as in the picture.
    const float width = 0.09f;
    Mesh back = makeReel({0.0f, half + 0.14f, 0.17f}, 0.17f, width, {82.0f, 96.0f}, 24.0f);
    Mesh front = makeReel({0.0f, half + 0.17f, -0.17f}, 0.20f, width, {139.0f, 92.0f}, 28.0f);
    return merge({body, lens, back, front});
}
