#version 420 core
// Birds are dark silhouettes; burning birds glow and carry their flame; in the matrix look
// they become green glyph birds. Nothing shows below the water line.

in vec3 worldPosition;
in vec2 flameUv;
in float shade;
flat in int part;
flat in int fireIndex;

uniform sampler2D fireTexture0;
uniform sampler2D fireTexture1;
uniform sampler2D fireTexture2;
uniform sampler2D fireTexture3;
uniform sampler2D fireTexture4;
uniform sampler2D fireTexture5;
uniform sampler2D fireTexture6;
uniform sampler2D fireTexture7;
uniform sampler2D fireTexture8;
uniform sampler2D fireTexture9;
uniform sampler2D matrixTexture;
uniform sampler2D matrixGlowTexture;
uniform float matrixGlowAmount;
uniform vec2 matrixGlowOffset;
uniform bool matrixMode;
uniform float matrixScale;
uniform float waterHeight;
uniform uint birdMode;
uniform bool shadowMode;

out vec4 color;

// Samplers may only be indexed uniformly, so each frame has its own lookup.
vec4 fireFrame(int k, vec2 uv)
{
    switch (k) {
    case 0: return texture(fireTexture0, uv);
    case 1: return texture(fireTexture1, uv);
    case 2: return texture(fireTexture2, uv);
    case 3: return texture(fireTexture3, uv);
    case 4: return texture(fireTexture4, uv);
    case 5: return texture(fireTexture5, uv);
    case 6: return texture(fireTexture6, uv);
    case 7: return texture(fireTexture7, uv);
    case 8: return texture(fireTexture8, uv);
    default: return texture(fireTexture9, uv);
    }
}

void main()
{
    if (worldPosition.y < waterHeight)
        discard;

    if (shadowMode) {
        float d = gl_FragCoord.z;
        color = vec4(d, d, d, 1.0);
        return;
    }

    if (matrixMode) {
        vec2 coord = gl_FragCoord.xy * matrixScale * 0.08;
        float glyph = texture(matrixTexture, coord).g;
        float glow = texture(matrixGlowTexture, vec2(coord.x, coord.y + matrixGlowOffset.y)).g;
        color = vec4(vec3(0.1, 1.0, 0.35) * (0.35 + glyph * (0.4 + glow * matrixGlowAmount * 0.2)), 1.0);
        return;
    }

    if (part == 1) {
        vec4 flame = fireFrame(fireIndex, flameUv);
        if (flame.a < 0.05)
            discard;
        color = flame;
        return;
    }

    if (birdMode == 1u) {
        // The burning body glows from within.
        color = vec4(mix(vec3(1.0, 0.45, 0.08), vec3(1.0, 0.85, 0.4), shade), 1.0);
        return;
    }
    color = vec4(vec3(0.035, 0.032, 0.03) + vec3(0.06, 0.055, 0.05) * shade, 1.0);
}
