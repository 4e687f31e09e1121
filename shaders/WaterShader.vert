#version 420 core
// The lake in the main view's geometry pass: world position, the upward normal and the
// field-wide texture coordinates for the ripples.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 uv;

uniform mat4 modelViewProjectionMatrix;
uniform mat4 modelMatrix;

out vec3 worldPosition;
out vec3 surfaceNormal;
out vec2 fieldUv;
flat out vec3 eyePosition;

void main()
{
    worldPosition = (modelMatrix * vec4(position, 1.0)).xyz;
    // The quad's corners run along x, then z, so its normal points down; the water faces up.
    vec3 n = normalize(mat3(modelMatrix) * normal);
    surfaceNormal = n.y < 0.0 ? -n : n;
    fieldUv = uv.xy;
    gl_Position = modelViewProjectionMatrix * vec4(position, 1.0);
    // No camera position is handed to the water: the eye is the one point that the projection
    // sends to x = y = w = 0, so the inverse maps (0, 0, 1, 0) back onto it.
    vec4 eye = modelMatrix * (inverse(modelViewProjectionMatrix) * vec4(0.0, 0.0, 1.0, 0.0));
    eyePosition = eye.xyz / eye.w;
}
