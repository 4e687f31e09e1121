#version 420 core
// G-buffer layout shared by every geometry program:
//   0 position: world xyz, w = 1 where geometry stands (0 for sky)
//   1 diffuse:  albedo rgb, a = ambient coefficient
//   2 specular: specular colour rgb, a = hardness / 255
//   3 normal:   world normal xyz (zero for unlit sky), w = diffuse coefficient

in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;

uniform sampler2D diffuseTexture;
// The picture the object's texture was just switched away from, and how much of it still
// shows: a switch fades over a moment instead of jumping in one frame.
uniform sampler2D fadingTexture;
uniform float textureFade;
uniform sampler2D objectSelectedTexture;
uniform sampler2D matrixTexture;
uniform sampler2D matrixGlowTexture;

uniform float ambientCoefficient;
uniform float diffuseCoefficient;
uniform float specularCoefficient;
uniform float specularHardness;
uniform bool isSelected;
uniform bool shadowMode;
uniform bool matrixMode;
uniform float matrixScale;
uniform float matrixGlowAmount;
uniform vec2 matrixGlowOffset;

layout(location = 0) out vec4 outPosition;
layout(location = 1) out vec4 outDiffuse;
layout(location = 2) out vec4 outSpecular;
layout(location = 3) out vec4 outNormal;

// Green glyph rain in screen space; the glow texture scrolls down over the glyphs.
vec3 matrixColor(vec2 coord)
{
    float glyph = texture(matrixTexture, coord).g;
    float glow = texture(matrixGlowTexture, vec2(coord.x, coord.y + matrixGlowOffset.y)).g;
    return vec3(0.1, 1.0, 0.35) * glyph * (0.15 + glow * matrixGlowAmount * 0.2);
}

void main()
{
    if (shadowMode) {
        // The shadow view keeps only depth; its colour target previews it as grey.
        float d = gl_FragCoord.z;
        outPosition = vec4(d, d, d, 1.0);
        return;
    }

    vec4 albedo = isSelected ? texture(objectSelectedTexture, texCoord) : texture(diffuseTexture, texCoord);
    if (textureFade > 0.0 && !isSelected)
        albedo = mix(albedo, texture(fadingTexture, texCoord), textureFade);
    vec3 n = normalize(worldNormal);
    if (!gl_FrontFacing)
        n = -n;

    outPosition = vec4(worldPosition, 1.0);
    outNormal = vec4(n, diffuseCoefficient);
    outSpecular = vec4(vec3(specularCoefficient), clamp(specularHardness / 255.0, 0.0, 1.0));
    outDiffuse = vec4(albedo.rgb, ambientCoefficient);

    if (matrixMode) {
        outDiffuse = vec4(matrixColor(gl_FragCoord.xy * matrixScale), 1.0);
        outSpecular = vec4(0.0);
    }
}
