#version 420 core
// A blade written into the G-buffer (layout as in ObjectShader.frag): coloured along its length
// by the diffuse texture, cut out by the alpha texture, rounded in its shading.

in vec3 worldPosition;
in vec3 bladeNormal;
in vec3 bladeSide;
in vec2 bladeUv;
in float bladeShade;
in float bladeFar;

uniform sampler2D diffuseTexture;
uniform sampler2D alphaTexture;
uniform sampler2D matrixTexture;
uniform sampler2D matrixGlowTexture;

uniform float waterHeight;
uniform float ambientCoefficient;
uniform float diffuseCoefficient;
uniform float specularCoefficient;
uniform float specularHardness;
uniform bool shadowMode;
uniform bool intro;
uniform bool matrixMode;
uniform vec2 matrixScale;  // glyph texture widths across a blade, heights along it
uniform float matrixGlowAmount;
uniform vec2 matrixGlowOffset;

layout(location = 0) out vec4 outPosition;
layout(location = 1) out vec4 outDiffuse;
layout(location = 2) out vec4 outSpecular;
layout(location = 3) out vec4 outNormal;

// The title cards' blades: pale straw gold, and lit more strongly than the field's (whose
// material gives a diffuse share of 0.2); the normal target holds floats, so above 1 is kept.
const vec3 kTitleGold = vec3(1.0, 0.9, 0.66);
const float kTitleDiffuse = 1.15;

// The diffuse texture is uploaded as sRGB; its samples are turned back into the stored values,
// which is what the other objects write into the G-buffer.
vec3 storedValue(vec3 linear)
{
    vec3 low = linear * 12.92;
    vec3 high = 1.055 * pow(linear, vec3(1.0 / 2.4)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), linear));
}

vec3 matrixColor(vec2 coord)
{
    float glyph = texture(matrixTexture, coord).g;
    float glow = texture(matrixGlowTexture, vec2(coord.x, coord.y + matrixGlowOffset.y)).g;
    return vec3(0.1, 1.0, 0.35) * glyph * (0.15 + glow * matrixGlowAmount * 0.2);
}

void main()
{
    if (worldPosition.y < waterHeight)
        discard;
    // Grey and RGBA cut-outs alike: the smaller of red and alpha.
    vec4 cut = texture(alphaTexture, bladeUv);
    if (min(cut.r, cut.a) < 0.5)
        discard;

    if (shadowMode) {
        float d = gl_FragCoord.z;
        outPosition = vec4(d, d, d, 1.0);
        return;
    }

    // The diffuse texture runs from the deep green root to the warm yellow-green tip; every
    // blade gets its own shade of it. In the thinned far field the roots would show dark
    // between the blades kept, where a full field shows mostly sunlit upper halves: far blades
    // take their colours from higher up.
    vec2 colourUv = vec2(bladeUv.x, mix(bladeUv.y, 1.0, 0.6 * bladeFar));
    vec3 colour = storedValue(texture(diffuseTexture, colourUv).rgb) * mix(0.8, 1.15, bladeShade);

    // Facing the viewer, tilted toward the sky so that a field lit from above is not half dark,
    // and rolled across the blade so that it reads round.
    vec3 n = gl_FrontFacing ? bladeNormal : -bladeNormal;
    n = normalize(n + bladeSide * (2.0 * bladeUv.x - 1.0) * 0.6 + vec3(0.0, 0.9, 0.0));

    // The title cards stand over a dim sea at first light and must be the brightest thing on
    // screen: their blades turn pale gold toward the tips, turn further up to the light, so
    // that the letters read as even strokes rather than glitter, and take the sun fully.
    float diffuse = diffuseCoefficient;
    if (intro) {
        colour = mix(colour, kTitleGold * mix(0.85, 1.05, bladeShade), 0.6 + 0.35 * bladeUv.y);
        n = normalize(n + vec3(0.0, 1.2, 0.0));
        diffuse = kTitleDiffuse;
    }

    outPosition = vec4(worldPosition, 1.0);
    outNormal = vec4(n, diffuse);
    outSpecular = vec4(vec3(specularCoefficient) * bladeUv.y, clamp(specularHardness / 255.0, 0.0, 1.0));
    outDiffuse = vec4(colour, ambientCoefficient);

    if (matrixMode) {
        // One column of glyphs runs up each blade; its random shade picks the column.
        vec2 coord = vec2(bladeShade + bladeUv.x * matrixScale.x, bladeUv.y * matrixScale.y);
        outDiffuse = vec4(matrixColor(coord), 1.0);
        outSpecular = vec4(0.0);
    }
}
