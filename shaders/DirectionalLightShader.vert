#version 420 core
// Full-screen pass of the sun over the G-buffer. What is the same at every pixel of a frame is
// worked out here, at the corners, and handed on flat: a CPU rasteriser would otherwise work it
// out again at every pixel.

layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;

uniform vec3 lightDirection;
uniform vec3 lightColor;
uniform mat4 shadowMatrix;
uniform mat4 biasMatrix;
layout(binding = 9) uniform sampler2D shadowTexture;

out vec2 screenUv;
flat out vec3 toSun;
// The sun's colour as its strength (largest component), hue and warmth (red over blue).
flat out float sunStrength;
flat out vec3 sunHue;
flat out float sunWarmth;
// From world space to the shadow map's texture space and depth, the map's size, and the
// cotangent of half the sun camera's field of view (the length of its projection's y row).
flat out mat4 toMap;
flat out vec2 mapSize;
flat out float cotHalfFov;

void main()
{
    screenUv = uv;
    gl_Position = vec4(position, 1.0);

    toSun = -normalize(lightDirection);
    sunStrength = max(max(lightColor.r, lightColor.g), lightColor.b);
    sunHue = sunStrength > 0.0 ? lightColor / sunStrength : vec3(0.0);
    sunWarmth = clamp(sunHue.r - sunHue.b, 0.0, 1.0);
    toMap = biasMatrix * shadowMatrix;
    mapSize = vec2(textureSize(shadowTexture, 0));
    cotHalfFov = length(vec3(shadowMatrix[0][1], shadowMatrix[1][1], shadowMatrix[2][1]));
}
