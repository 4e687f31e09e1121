#version 420 core
// The light's sphere volume; only the pixels it covers are shaded.

layout(location = 0) in vec3 position;

uniform mat4 modelViewProjectionMatrix;

void main()
{
    gl_Position = modelViewProjectionMatrix * vec4(position, 1.0);
}
