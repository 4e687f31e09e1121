#version 420 core
// The tree, one node per draw: bark carries a tangent frame for its normal map; leaf clusters
// flutter in the wind, each with its own phase. Positions go through the node's modelMatrix
// to the world, then through the camera's vpMatrix.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;

uniform mat4 vpMatrix;
uniform mat4 modelMatrix;
uniform bool isLeaf;
uniform float time;
uniform uint instance;
uniform float windinfluence;

out vec3 worldPosition;
out vec3 worldNormal;
out vec3 worldTangent;
out vec3 worldBitangent;
out vec2 texCoord;

// The leaves' displacement in world units. The cluster's number shifts its phase, and the
// position shifts it further, so the corners of one card move apart a little and the card
// bends instead of sliding; slow gusts swell and calm the flutter.
vec3 flutter(vec3 p)
{
    float phase = float(instance % 251u) * 2.39996 + dot(p, vec3(1.7, 1.1, 1.3));
    float gust = 0.65 + 0.35 * sin(time * 0.9 + float(instance % 13u));
    vec3 shake = vec3(sin(time * 4.3 + phase), 0.7 * sin(time * 5.9 + 1.3 * phase), cos(time * 3.7 + 0.7 * phase));
    return shake * (0.32 * windinfluence * gust);
}

void main()
{
    vec4 world = modelMatrix * vec4(position, 1.0);
    if (isLeaf)
        world.xyz += flutter(world.xyz);

    // The inverse transpose keeps normals upright under the scene's non-uniform scale; the
    // tangents lie in the surface and follow the model matrix itself.
    worldNormal = transpose(inverse(mat3(modelMatrix))) * normal;
    worldTangent = mat3(modelMatrix) * tangent;
    worldBitangent = mat3(modelMatrix) * bitangent;
    worldPosition = world.xyz;
    texCoord = uv;
    gl_Position = vpMatrix * world;
}
