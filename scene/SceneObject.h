#pragma once
// The base of every drawable thing in the scene: a named, typed object with a placement, a
// model, a program, textures, a material and an optional bounding box. It builds the model
// matrix, culls against a camera, sets the common uniforms and draws. All scene objects are
// owned by the ObjectRegistry.
#include "base/math/Math.h"

#include <memory>
#include <string>
#include <vector>

class BoundingObject;
class Camera;
class StateArchive;
class Model;
class ShaderProgram;
class Texture;

inline constexpr float kTextureFadeSeconds = 0.8f;
// The unit the fading texture is bound to: no texture of the manifest uses it.
inline constexpr int kFadingTextureUnit = 12;

class SceneObject {
public:
    SceneObject(const std::string& name, const std::string& type, ShaderProgram* shader, BoundingObject* boundingBox,
                float ambientCoefficient, float diffuseCoefficient, float specularCoefficient,
                float specularHardness, Model* model, bool textureUniforms, bool materialUniforms);
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // Rebuilds the model matrix when dirty and redraws the matrix-look frames now and then.
    virtual void update(float dt);
    // Builds the model matrix from position, rotation and scale now and clears dirty: for an
    // object placed or moved after the frame's updates have passed it, which is drawn this frame.
    void updateModelMatrix();
    virtual void cull(const Camera& camera);
    virtual void draw(const Camera* camera, bool matrixMode, bool reflectionMode, bool shadowMode);
    // The fields the film's updates change, for a snapshot of its moment (StateArchive). Where
    // `placementKept` is false (markers of splines only a person edits) the placement is left
    // as it is, so that going back in the film does not undo the edits.
    virtual void keepState(StateArchive& archive);

    void addTexture(Texture* texture);
    // The material's four coefficients, and "isSelected" where the program has it, on `shader`.
    void setMaterialUniforms();
    // Enables exactly prefix + index among the textures whose names contain the prefix. When
    // that switches from one picture of the group to another, the one switched away from
    // fades out under the new one over kTextureFadeSeconds where the program can blend them
    // ("textureFade", "fadingTexture"), so the switch is not a jump in a single frame.
    void selectTexture(const std::string& prefix, int index);
    // How much of `fadingTexture` still shows at the scene's present time: 1 at the switch,
    // 0 from kTextureFadeSeconds after it (and before it, for a time rewound past it).
    float textureFade() const;

    bool vertexArrayBound = true;
    bool inFrustum = true;
    bool visible = true;
    bool active = true;
    bool dirty = true;
    vec3 position{0.0f};
    vec3 rotation{0.0f};
    vec3 scale{1.0f};
    mat4 modelMatrix{1.0f};
    float ambientCoefficient;
    float diffuseCoefficient;
    float specularCoefficient;
    float specularHardness;
    int matrixTextureIndex = 0;
    int matrixGlowIndex = 0;
    float nextMatrixSwitch = 0.0f;
    float nextGlowSwitch = 0.0f;
    std::string name;
    std::string type;
    std::unique_ptr<BoundingObject> boundingBox;
    ShaderProgram* shader;
    std::vector<Texture*> textures;
    std::vector<bool> textureEnabled;
    Model* model;
    Texture* fadingTexture = nullptr;
    float fadeStart = 0.0f;  // scene time of the switch away from fadingTexture
    bool isSelected = false;
    bool placementKept = true;
    bool textureUniforms;
    bool matrixUniforms = true;
    bool materialUniforms;
};

