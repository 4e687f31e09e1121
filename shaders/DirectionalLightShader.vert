#version 420 core
// Full-screen pass of the sun over the G-buffer.

layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;

out vec2 screenUv;

void main()
{
    screenUv = uv;
    gl_Position = vec4(position, 1.0);
}
