#version 420 core
// One texel of the billboard blended over the lit image: cut-outs discarded, tinted by
// "lightColor", nothing below the water line (the lake mirrors the world there instead).

in vec2 texCoord;
in vec3 worldPosition;
flat in float sceneryOpacity;

uniform sampler2D diffuseTexture;
uniform vec4 lightColor;
uniform float alphaDiscardFactor;
uniform bool useLightIntensity;
uniform float waterHeight;

layout(location = 0) out vec4 total;

void main()
{
    if (worldPosition.y < waterHeight)
        discard;
    vec4 texel = texture(diffuseTexture, texCoord);
    if (texel.a <= 0.0 || texel.a < alphaDiscardFactor)
        discard;
    // The horizon carries the sun's colour in rgb and its intensity in a: it darkens with the
    // sun but stays as opaque as its picture (unless seen from high above). Lights carry their tint and strength.
    if (useLightIntensity)
        total = vec4(texel.rgb * lightColor.rgb * lightColor.a, texel.a * sceneryOpacity);
    else
        total = vec4(texel.rgb * lightColor.rgb, texel.a * lightColor.a);
}
