#version 420 core
// The full-screen quad of a screen-space pass.

layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;

out vec2 screenUv;

void main()
{
    screenUv = uv;
    gl_Position = vec4(position, 1.0);
}
