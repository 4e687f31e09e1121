#version 420 core
// Static models written into the G-buffer: world position, normal and texture coordinates.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;

uniform mat4 modelViewProjectionMatrix;
uniform mat4 modelMatrix;

out vec3 worldPosition;
out vec3 worldNormal;
out vec2 texCoord;

void main()
{
    vec4 world = modelMatrix * vec4(position, 1.0);
    worldPosition = world.xyz;
    // The inverse transpose keeps normals upright under the non-uniform scales of the scene.
    worldNormal = transpose(inverse(mat3(modelMatrix))) * normal;
    texCoord = uv;
    gl_Position = modelViewProjectionMatrix * vec4(position, 1.0);
}
