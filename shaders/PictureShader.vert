#version 420 core
// The canvas of the picture room: its own corner coordinates carry the finished image.

layout(location = 0) in vec3 position;
layout(location = 2) in vec4 uv;

uniform mat4 modelViewProjectionMatrix;

out vec2 canvasUv;

void main()
{
    canvasUv = uv.zw;
    gl_Position = modelViewProjectionMatrix * vec4(position, 1.0);
}
