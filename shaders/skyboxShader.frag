#version 420 core
// The sky goes into the G-buffer as unlit colour: zero normal and position w = 0 tell the
// lights to pass it through unshaded.

in vec3 direction;
in vec2 faceUv;

uniform samplerCube cubeMap;
uniform sampler2D matrixTexture;
uniform sampler2D matrixGlowTexture;
uniform bool matrixMode;
uniform float matrixScale;
uniform float matrixGlowAmount;
uniform vec2 matrixGlowOffset;

layout(location = 0) out vec4 outPosition;
layout(location = 1) out vec4 outDiffuse;
layout(location = 2) out vec4 outSpecular;
layout(location = 3) out vec4 outNormal;

void main()
{
    vec3 sky = texture(cubeMap, direction).rgb;
    if (matrixMode) {
        vec2 coord = faceUv * matrixScale;
        float glyph = texture(matrixTexture, coord).g;
        float glow = texture(matrixGlowTexture, vec2(coord.x, coord.y + matrixGlowOffset.y)).g;
        sky = vec3(0.1, 1.0, 0.35) * glyph * (0.1 + glow * matrixGlowAmount * 0.15);
    }
    outPosition = vec4(0.0);
    outDiffuse = vec4(sky, 1.0);
    outSpecular = vec4(0.0);
    outNormal = vec4(0.0);
}
