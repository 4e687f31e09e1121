#version 420 core
// The terrain written into the G-buffer (layout as in ObjectShader.frag): coloured by the
// field-wide terrain map, lit through the normals derived from the height map.

in vec3 worldPosition;
in vec2 fieldUv;

uniform sampler2D diffuseTexture;
uniform sampler2D heightmapNormalTexture;
uniform sampler2D matrixTexture;
uniform sampler2D matrixGlowTexture;

uniform vec4 bounds;  // x0, x1, z0, z1 of the field
uniform float heightScale;
uniform float waterHeight;
uniform vec3 camPos;
uniform float ambientCoefficient;
uniform float diffuseCoefficient;
uniform float specularCoefficient;
uniform float specularHardness;
uniform bool shadowMode;
uniform bool matrixMode;
uniform float matrixScale;
uniform float matrixGlowAmount;
uniform vec2 matrixGlowOffset;

layout(location = 0) out vec4 outPosition;
layout(location = 1) out vec4 outDiffuse;
layout(location = 2) out vec4 outSpecular;
layout(location = 3) out vec4 outNormal;

const float kTileSize = 20.0;

vec3 matrixColor(vec2 coord)
{
    float glyph = texture(matrixTexture, coord).g;
    float glow = texture(matrixGlowTexture, vec2(coord.x, coord.y + matrixGlowOffset.y)).g;
    return vec3(0.1, 1.0, 0.35) * glyph * (0.15 + glow * matrixGlowAmount * 0.2);
}

void main()
{
    // Only the mirrored view's camera is below the water. There, what lies under the surface
    // would hide the reflection of what stands above it.
    if (camPos.y < waterHeight && worldPosition.y < waterHeight)
        discard;

    if (shadowMode) {
        float d = gl_FragCoord.z;
        outPosition = vec4(d, d, d, 1.0);
        return;
    }

    // The derived normals treat the field as one unit wide and the height range as one unit
    // tall; scaling their horizontal parts gives the world's slopes. The hills vary slowly, so
    // the finest level serves at every distance and spares the filtering of a float texture.
    vec3 mapNormal = textureLod(heightmapNormalTexture, fieldUv, 0.0).xyz;
    vec2 slopeScale = heightScale / vec2(bounds.y - bounds.x, bounds.w - bounds.z);
    vec3 n = normalize(vec3(mapNormal.x * slopeScale.x, mapNormal.y, mapNormal.z * slopeScale.y));

    outPosition = vec4(worldPosition, 1.0);
    outNormal = vec4(n, diffuseCoefficient);
    outSpecular = vec4(vec3(specularCoefficient), clamp(specularHardness / 255.0, 0.0, 1.0));
    outDiffuse = vec4(texture(diffuseTexture, fieldUv).rgb, ambientCoefficient);

    if (matrixMode) {
        // Glyphs lie on the ground, matrixScale glyph textures per tile, seamless across tiles.
        vec2 coord = (worldPosition.xz - bounds.xz) / kTileSize * matrixScale;
        outDiffuse = vec4(matrixColor(coord), 1.0);
        outSpecular = vec4(0.0);
    }
}
