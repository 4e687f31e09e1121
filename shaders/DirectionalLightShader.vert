#version 420 core
// Full-screen pass of the sun over the G-buffer.

in vec3 position;
in vec2 uv;

out vec2 screenUv;

void main()
{
    screenUv = uv;
    gl_Position = vec4(position, 1.0);
}
