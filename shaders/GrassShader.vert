#version 420 core
// A blade arrives as the four corners of a thin upright quad; they pass straight on, and the
// tessellation stages build the blade from them.

layout(location = 0) in vec4 position;     // corner x, 0 or the blade height, z; w = s
layout(location = 1) in vec4 midPosition;  // centre x, 0 or 1, centre z; w = s
layout(location = 2) in vec4 uv;           // across, along; z, w = the random a, b

out vec4 vPosition;
out vec4 vMidPosition;
out vec4 vUv;

void main()
{
    vPosition = position;
    vMidPosition = midPosition;
    vUv = uv;
}
