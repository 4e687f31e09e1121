#version 420 core
// The full-screen rectangle as it is, for the benchmark's cheapest pass.
in vec3 position;

void main()
{
    gl_Position = vec4(position, 1.0);
}
