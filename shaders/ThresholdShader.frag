#version 420 core
// The part of the image that glows. Brightness is the luminance scaled so that white measures
// 3 (as the three channels would add up); what lies above "threshold" passes, eased in over a
// soft knee so that nothing switches on with a hard edge. The share that passes is the excess
// as a part of the brightness, weighed once more by how far the excess reaches toward white:
// light surfaces glow faintly, near-white ones strongly, and the picture does not go hazy.

in vec2 screenUv;

uniform sampler2D inputTexture;
uniform float threshold;

out vec4 color;

const vec3 lumaWeights = vec3(0.2126, 0.7152, 0.0722);
const float white = 3.0;
// The knee reaches this share of the threshold below it.
const float kneeShare = 0.25;

// Below half a step of the 8-bit bright image nothing would be stored: such texels are left
// out, so that an image with nothing above the threshold draws no sample at all.
const float unseen = 0.5 / 255.0;

void main()
{
    // Each pixel reads its own texel unfiltered: a filtered lookup of a render target takes the
    // anisotropic path, which on a CPU rasteriser costs much and softens the picture.
    vec3 c = texelFetch(inputTexture, ivec2(screenUv * vec2(textureSize(inputTexture, 0))), 0).rgb;
    float brightness = white * dot(c, lumaWeights);
    float knee = kneeShare * threshold;
    // Quadratic from threshold - knee to threshold + knee, where it meets the straight excess.
    float soft = clamp(brightness - threshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee + 1e-5);
    float excess = max(soft, brightness - threshold);
    float share = excess / max(brightness, 1e-5) * min(excess / max(white - threshold, 1e-5), 1.0);
    vec3 bright = c * share;
    if (max(bright.r, max(bright.g, bright.b)) < unseen)
        discard;
    color = vec4(bright, 1.0);
}
