#version 420 core
// The picture frame, drawn straight to the window: world position, normal and moulding
// coordinates.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;

uniform mat4 modelViewProjectionMatrix;
uniform mat4 modelMatrix;

out vec3 worldPosition;
out vec3 worldNormal;
out vec2 texCoord;
flat out vec3 eyePosition;

void main()
{
    worldPosition = (modelMatrix * vec4(position, 1.0)).xyz;
    // The frame is scaled unevenly; the inverse transpose keeps its normals square to it.
    worldNormal = transpose(inverse(mat3(modelMatrix))) * normal;
    texCoord = uv;
    gl_Position = modelViewProjectionMatrix * vec4(position, 1.0);
    // No camera position is handed to the frame: the eye is the point that the projection
    // sends to x = y = w = 0.
    vec4 eye = modelMatrix * (inverse(modelViewProjectionMatrix) * vec4(0.0, 0.0, 1.0, 0.0));
    eyePosition = eye.xyz / eye.w;
}
