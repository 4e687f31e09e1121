#version 420 core
// The sky cube around the viewer; its corners double as the cube-map lookup direction.

layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;

uniform mat4 mvpMatrix;

out vec3 direction;
out vec2 faceUv;

void main()
{
    direction = position;
    faceUv = uv;
    gl_Position = mvpMatrix * vec4(position, 1.0);
}
