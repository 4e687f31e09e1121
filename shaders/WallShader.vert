#version 420 core
// The picture room's brick wall, drawn straight to the window: world position, the tangent
// frame and the tiled brick coordinates.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 uv;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;

uniform mat4 modelViewProjectionMatrix;
uniform mat4 modelMatrix;

out vec3 worldPosition;
out vec3 worldNormal;
out vec3 worldTangent;
out vec3 worldBitangent;
out vec2 brickUv;

// The wall's own (s, t) run 0..1 over its 100 units; the brick picture (8 bricks by 24 courses)
// repeats 8 times over that, so a brick is about 1.56 by 0.52 units beside the 10-unit canvas.
const float brickRepeats = 8.0;

void main()
{
    mat3 linear = mat3(modelMatrix);
    worldPosition = (modelMatrix * vec4(position, 1.0)).xyz;
    worldNormal = transpose(inverse(linear)) * normal;
    worldTangent = linear * tangent;
    worldBitangent = linear * bitangent;
    brickUv = uv.zw * brickRepeats;
    gl_Position = modelViewProjectionMatrix * vec4(position, 1.0);
}
