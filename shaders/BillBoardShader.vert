#version 420 core
// The billboard's single point, carried into world space; the geometry stage builds the quad.

layout(location = 0) in vec3 position;

uniform mat4 modelMatrix;

void main()
{
    gl_Position = modelMatrix * vec4(position, 1.0);
}
