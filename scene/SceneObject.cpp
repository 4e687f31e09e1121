/*
 * Carries an object through a frame: update refreshes the matrix and the matrix-look indices, cull
 * sets inFrustum, and draw reads both to set uniforms and issue the triangles. Changing position,
 * rotation or scale has no effect on the picture until dirty is set and update runs, or
 * updateModelMatrix is called. Texture switches and their fade run on scene time rather than on
 * the dt passed to update, so keepState can restore a moment in the middle of either.
 */
#include "scene/SceneObject.h"

#include "base/math/Camera.h"
#include "base/Rand.h"
#include "base/StateArchive.h"
#include "base/SceneClock.h"
#include "gl/MatrixTextures.h"
#include "gl/Model.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureRegistry.h"
#include "scene/BoundingBox.h"

#include <epoxy/gl.h>

#include <cmath>
#include <utility>
#include <vector>

// Takes ownership of the box, which may be null; the program, model and textures are only pointed
// to and must outlive the object.
SceneObject::SceneObject(const std::string& objectName, const std::string& objectType, ShaderProgram* program,
                         BoundingObject* box, float ambient, float diffuse, float specular, float hardness,
                         Model* objectModel, bool useTextureUniforms, bool useMaterialUniforms)
    : ambientCoefficient(ambient), diffuseCoefficient(diffuse), specularCoefficient(specular),
      specularHardness(hardness), name(objectName), type(objectType), boundingBox(box), shader(program),
      model(objectModel), textureUniforms(useTextureUniforms), materialUniforms(useMaterialUniforms)
{
    loadMatrixTextureSets();
}

SceneObject::~SceneObject() = default;

void SceneObject::updateModelMatrix()
{
    // The first rotation angle turns about z, the second about y, the third about x.
    mat4 m = translate(mat4(1.0f), position);
    // Each call multiplies on the right, so a vertex meets them in reverse: scale, turn about z,
    // about x, about y, and last the translation. Reordering the lines would change every object
    // turned about more than one axis.
    m = rotate(m, rotation.y, vec3(0, 1, 0));
    m = rotate(m, rotation.z, vec3(1, 0, 0));
    m = rotate(m, rotation.x, vec3(0, 0, 1));
    // The global qualifier is needed because the member named scale hides the function.
    modelMatrix = ::scale(m, scale);
    dirty = false;
}

void SceneObject::update(float)
{
    if (dirty)
        updateModelMatrix();

    const float t = static_cast<float>(sceneTime());
    // Each switch time lies at most 0.3 s ahead, so the frames flicker at uneven intervals. After
    // a jump back in time nothing changes until t passes the stored time again, unless keepState
    // has restored it too.
    if (t > nextMatrixSwitch) {
        nextMatrixSwitch = t + demoRandUnit() * 0.3f;
        // A draw of 0.6 gives 2.4 and so index 2; draws below 1 keep the index within 0 to 3.
        matrixTextureIndex = static_cast<int>(std::floor(demoRandUnit() * 4.0f));
    }
    if (t > nextGlowSwitch) {
        nextGlowSwitch = t + demoRandUnit() * 0.3f;
        matrixGlowIndex = static_cast<int>(std::floor(demoRandUnit() * 2.0f));
    }
    // The offset is no member but shared by the objects; it depends on the time alone, so updates
    // at the same scene time write the same value.
    matrixGlowOffset.y = t * 0.3f;
}

void SceneObject::cull(const Camera& camera)
{
    // Without a box inFrustum keeps its value, true from the start, and the object is not culled.
    if (boundingBox)
        inFrustum = boundingBox->intersectsFrustum(camera);
}

void SceneObject::setMaterialUniforms()
{
    shader->setUniform("ambientCoefficient", ambientCoefficient);
    shader->setUniform("diffuseCoefficient", diffuseCoefficient);
    shader->setUniform("specularCoefficient", specularCoefficient);
    shader->setUniform("specularHardness", specularHardness);
    if (glGetUniformLocation(shader->program, "isSelected") != -1)
        shader->setUniform("isSelected", isSelected);
}

void SceneObject::addTexture(Texture* texture)
{
    textures.push_back(texture);
    // Both lists grow together, since the draw uses one index for both.
    textureEnabled.push_back(true);
}

void SceneObject::selectTexture(const std::string& prefix, int index)
{
    // The group's one enabled picture, or null when none or several are enabled (as all are
    // before the first selection): only a switch between two single pictures fades.
    auto shown = [&]() -> Texture* {
        Texture* only = nullptr;
        for (size_t i = 0; i < textures.size(); ++i)
            if (textureEnabled[i] && textures[i]->name.find(prefix) != std::string::npos) {
                if (only)
                    return nullptr;
                only = textures[i];
            }
        return only;
    };
    // Has to be read before the loop below changes the switches.
    Texture* before = shown();
    const std::string wanted = prefix + std::to_string(index);
    // Textures outside the group keep their switch. If no name equals the wanted one, the whole
    // group goes off, and no fade starts.
    for (size_t i = 0; i < textures.size(); ++i)
        if (textures[i]->name.find(prefix) != std::string::npos)
            textureEnabled[i] = textures[i]->name == wanted;
    Texture* after = shown();
    // Selecting the picture already shown leaves a running fade alone instead of starting it
    // again, so this may be called every frame.
    if (before && after && before != after) {
        fadingTexture = before;
        fadeStart = float(sceneTime());
    }
}

float SceneObject::textureFade() const
{
    if (!fadingTexture)
        return 0.0f;
    const float elapsed = float(sceneTime()) - fadeStart;
    if (elapsed < 0.0f || elapsed >= kTextureFadeSeconds)
        return 0.0f;
    const float t = elapsed / kTextureFadeSeconds;
    // An inverted smoothstep, level at both ends: 0.2 s after the switch t is 0.25 and the result
    // about 0.84, at 0.4 s it is 0.5.
    return 1.0f - t * t * (3.0f - 2.0f * t);
}

void SceneObject::draw(const Camera* camera, bool matrixMode, bool, bool shadowMode)
{
    if (!inFrustum || !visible)
        return;

    shader->setUniform("modelViewProjectionMatrix", camera->viewProjection * modelMatrix);
    shader->setUniform("shadowMode", shadowMode);

    if (materialUniforms) {
        setMaterialUniforms();
        shader->setUniform("modelMatrix", modelMatrix);
    }

    if (textureUniforms) {
        for (size_t i = 0; i < textures.size(); ++i)
            if (textureEnabled[i])
                bindOnItsUnit(*textures[i], *shader);
        if (matrixUniforms) {
            bindMatrixTextures(*shader, matrixGlowIndex, matrixTextureIndex);
            shader->setUniform("matrixMode", matrixMode);
            const float matrixScale = 0.0078125f;
            shader->setUniform("matrixScale", matrixScale);
        }
    }

    // Set on every draw where the program blends, so no fade carries over to the next object.
    if (glGetUniformLocation(shader->program, "textureFade") != -1) {
        const float fade = textureUniforms ? textureFade() : 0.0f;
        // A fade above 0 implies that fadingTexture is set, because textureFade returns 0 for
        // null.
        if (fade > 0.0f)
            fadingTexture->bind(*shader, "fadingTexture", kFadingTextureUnit);
        shader->setUniform("textureFade", fade);
    }

    // While vertexArrayBound is true the caller has bound the model's vertex array, which lets it
    // draw several objects with one binding; otherwise the object binds its own and releases it
    // below.
    if (!vertexArrayBound)
        glBindVertexArray(model->vao.vao);
    if (model->vao.indexVBO != 0)
        glDrawElements(GL_TRIANGLES, model->vao.indexCount, GL_UNSIGNED_INT, nullptr);
    else
        glDrawArrays(GL_TRIANGLES, 0, model->vao.vertexCount);
    if (!vertexArrayBound)
        glBindVertexArray(0);
}

void SceneObject::keepState(StateArchive& archive)
{
    // The values carry no names, so the order of the io calls is the snapshot's layout and must be
    // the same for saving and restoring.
    archive.io(visible, active, inFrustum, matrixTextureIndex, matrixGlowIndex, nextMatrixSwitch, nextGlowSwitch);
    // One switch per texture, whatever a snapshot file holds: the draw indexes both lists alike.
    std::vector<bool> enabled = textureEnabled;
    archive.io(enabled);
    // A list of another length is dropped and the present switches stay.
    if (enabled.size() == textures.size())
        textureEnabled = std::move(enabled);
    // A moment restored inside a switch's fade draws as the film drew it.
    int fading = -1;
    // A pointer means nothing in a snapshot, so the texture's place in the list stands for it,
    // with -1 for none. An index outside the list comes back as null, which simply means no fade.
    for (size_t i = 0; i < textures.size(); ++i)
        if (textures[i] == fadingTexture)
            fading = static_cast<int>(i);
    archive.io(fading, fadeStart);
    fadingTexture = fading >= 0 && static_cast<size_t>(fading) < textures.size() ? textures[static_cast<size_t>(fading)] : nullptr;
    // The matrix travels with dirty: an object restored as not dirty would otherwise be drawn with
    // the matrix of another moment.
    if (placementKept)
        archive.io(dirty, position, rotation, scale, modelMatrix);
}
