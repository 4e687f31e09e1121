#version 420 core
// Terrain tiles: flat quads at height 0. Their corners and field-wide coordinates pass
// straight on; the tessellation stages cut them up and lift them by the height map.

layout(location = 0) in vec3 position;
layout(location = 2) in vec4 uv;  // field-wide u, v; tile-local s, t

out vec3 vPosition;
out vec2 vFieldUv;

void main()
{
    vPosition = position;
    vFieldUv = uv.xy;
}
