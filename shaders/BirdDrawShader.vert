#version 420 core
// Hands each captured bird record to the geometry stage, which builds the bird.

layout(location = 0) in vec4 position;
layout(location = 1) in vec3 direction;
layout(location = 2) in float wingposition;
layout(location = 3) in vec3 corridordirection;

out vec4 vPosition;
out vec3 vDirection;
out vec3 vCorridor;

void main()
{
    vPosition = position;
    vDirection = direction;
    vCorridor = corridordirection;
    gl_Position = vec4(position.xyz, 1.0);
}
