#pragma once
// A yaw/pitch camera that keeps its view, projection, their product, the inverses and its
// frustum planes up to date. The scene owns three (main, mirror, sun); the picture room a fourth.
#include "base/math/Math.h"

class StateArchive;

struct FrustumPlane {
    float d = 0.0f;
    vec3 normal{0.0f};
};

class Camera {
public:
    enum Mode { Ordinary = 0, Mirror = 1, PictureRoom = 2, Fixed = 3 };

    Camera(float fovYDegrees, float aspect, float zNear, float zFar, int mode, Camera* reference);

    // Rebuilds the matrices and planes when dirty, or when the reference was rebuilt.
    void update();
    // Stores a fixed view; nothing but viewProjection follows it.
    void setView(const mat4& m);
    // Turns about the vertical axis; holding Home resets the camera to its overview.
    void turn(float amount);

    // The right and up axes that update() derives from yaw and direction.
    vec3 right() const;
    // Every field but the reference, for a snapshot of the film (StateArchive).
    void keepState(StateArchive& archive);

    float yaw = -2.3561945f;
    float pitch = 0.0f;
    bool dirty = true;
    bool changed = true;
    mat4 view{1.0f};
    mat4 inverseView{1.0f};
    mat4 projection{1.0f};
    mat4 inverseProjection{1.0f};
    mat4 viewProjection{1.0f};
    mat4 inverseViewProjection{1.0f};
    vec3 target{15.0f, 20.0f, 15.0f};
    vec3 eye{0.0f};
    vec3 direction{0.0f};
    float near;
    float far;
    float nearHalfHeight;
    float nearHalfWidth;
    float farHalfHeight;
    float farHalfWidth;
    int mode;
    bool keepHeight = true;
    Camera* reference;
    // near, far, left, right, top, bottom; p is inside when dot(normal, p) + d >= 0.
    FrustumPlane planes[6];
};
