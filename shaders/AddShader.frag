#version 420 core
// The image with its glow: "fac" times the blurred bright image added onto it. The glow fills
// the headroom left above each channel: a faint glow adds as it is, a strong one approaches
// white along an exponential shoulder instead of clipping against it.

in vec2 screenUv;

uniform sampler2D inputTexture1;  // the image
uniform sampler2D inputTexture2;  // the blurred bright image
uniform float fac;

out vec4 color;

void main()
{
    // The image texel by texel: a filtered lookup of a render target takes the anisotropic path,
    // which on a CPU rasteriser costs much and softens the picture. The glow, a third of the
    // size, is filtered up through the bloom's own sampler.
    vec3 base = texelFetch(inputTexture1, ivec2(screenUv * vec2(textureSize(inputTexture1, 0))), 0).rgb;
    vec3 glow = fac * textureLod(inputTexture2, screenUv, 0.0).rgb;
    vec3 headroom = max(vec3(1.0) - base, vec3(1e-4));
    color = vec4(base + headroom * (vec3(1.0) - exp(-glow / headroom)), 1.0);
}
