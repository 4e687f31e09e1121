#version 420 core
// The tree into the G-buffer (the layout of ObjectShader): bark normal-mapped, leaves cut out
// of their cluster picture. The tree's textures are uploaded as sRGB; their samples are
// turned back into the stored values, which is what the other objects write and what the
// normal map's vectors are.

in vec3 worldPosition;
in vec3 worldNormal;
in vec3 worldTangent;
in vec3 worldBitangent;
in vec2 texCoord;

uniform sampler2D diffuseTexture;
uniform sampler2D normalTexture;
uniform sampler2D matrixTexture;
uniform sampler2D matrixGlowTexture;

uniform float ambientCoefficient;
uniform float diffuseCoefficient;
uniform float specularCoefficient;
uniform float specularHardness;
uniform bool isLeaf;
uniform bool shadowMode;
uniform bool matrixMode;
uniform float matrixScale;
uniform float matrixGlowAmount;
uniform vec2 matrixGlowOffset;

layout(location = 0) out vec4 outPosition;
layout(location = 1) out vec4 outDiffuse;
layout(location = 2) out vec4 outSpecular;
layout(location = 3) out vec4 outNormal;

// Leaves are cut where the cluster picture is less than half opaque.
const float alphaCut = 0.5;
// Bark is dull and leaves have a waxy sheen: shares of the material's specular coefficient.
const float barkSheen = 0.25;
const float leafSheen = 0.6;
// Leaves let light through and catch it from the whole sky: they take more of the ambient
// light than bark, so that the crown's shaded side is dim but never black.
const float leafAmbient = 1.8;

vec3 storedValue(vec3 linear)
{
    vec3 low = linear * 12.92;
    vec3 high = 1.055 * pow(linear, vec3(1.0 / 2.4)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), linear));
}

// The glyph texture holds 16 x 16 glyphs.
const float glyphsPerTexture = 16.0;

// Green glyphs of matrixScale world units, laid on the bark and the leaves alike from the
// side the surface faces most (in columns down the sides, flat on what faces up or down);
// the glow scrolls down over them.
vec3 matrixColor(vec3 n)
{
    vec3 a = abs(n);
    vec2 p = vec2(a.x > a.z ? worldPosition.z : worldPosition.x, worldPosition.y);
    if (a.y > max(a.x, a.z))
        p = worldPosition.xz;
    vec2 coord = p / (glyphsPerTexture * matrixScale);
    float glyph = texture(matrixTexture, coord).g;
    float glow = texture(matrixGlowTexture, vec2(coord.x, coord.y + matrixGlowOffset.y)).g;
    return vec3(0.1, 1.0, 0.35) * glyph * (0.15 + glow * matrixGlowAmount * 0.2);
}

// The bark's normal from its map, in the frame the importer derived from the texture
// coordinates; where that frame is degenerate (the centres of end caps) the plain normal.
vec3 barkNormal(vec3 n)
{
    vec3 t = worldTangent - n * dot(n, worldTangent);
    if (dot(t, t) < 1e-10)
        return n;
    t = normalize(t);
    vec3 b = cross(n, t);
    if (dot(b, worldBitangent) < 0.0)
        b = -b;
    vec3 m = storedValue(texture(normalTexture, texCoord).rgb) * 2.0 - 1.0;
    return normalize(t * m.x + b * m.y + n * max(m.z, 0.05));
}

void main()
{
    vec4 albedo = texture(diffuseTexture, texCoord);
    // Smaller mip levels average the leaves with the clear gaps between them; raising alpha
    // with the level keeps a distant crown as full as a near one.
    float lod = max(textureQueryLod(diffuseTexture, texCoord).x, 0.0);
    if (isLeaf && albedo.a * (1.0 + 0.25 * lod) < alphaCut)
        discard;

    if (shadowMode) {
        // The shadow view keeps only depth; its colour target previews it as grey.
        float d = gl_FragCoord.z;
        outPosition = vec4(d, d, d, 1.0);
        return;
    }

    vec3 n = normalize(worldNormal);
    float sheen = leafSheen;
    float ambient = ambientCoefficient * leafAmbient;
    if (!isLeaf) {
        // Leaf normals point out of the crown on both sides of a card; bark shows its inside
        // only through gaps, where it faces away.
        if (!gl_FrontFacing)
            n = -n;
        n = barkNormal(n);
        sheen = barkSheen;
        ambient = ambientCoefficient;
    }

    outPosition = vec4(worldPosition, 1.0);
    outNormal = vec4(n, diffuseCoefficient);
    outSpecular = vec4(vec3(specularCoefficient * sheen), clamp(specularHardness / 255.0, 0.0, 1.0));
    outDiffuse = vec4(storedValue(albedo.rgb), ambient);

    if (matrixMode) {
        outDiffuse = vec4(matrixColor(n), 1.0);
        outSpecular = vec4(0.0);
    }
}
