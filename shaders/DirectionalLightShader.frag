#version 420 core
// The sun: ambient, Lambert and Blinn-Phong from the G-buffer, optionally shadowed by the
// sun's depth map and with ambient occlusion; unlit pixels (sky) pass through.

in vec2 screenUv;

uniform sampler2D positionTexture;
uniform sampler2D diffuseTexture;
uniform sampler2D specularTexture;
uniform sampler2D normalTexture;
uniform sampler2D ssaoTexture;
uniform sampler2D shadowTexture;

uniform vec3 lightDirection;
uniform vec3 camPos;
uniform vec3 lightColor;
uniform bool isSSAOEnabled;
uniform bool isShadowMappingEnabled;
uniform mat4 shadowMatrix;
uniform mat4 biasMatrix;

out vec4 total;

// A faint blue fill from the sky, so that nights are dark but never black.
const vec3 skyFill = vec3(0.025, 0.03, 0.05);

float shadowFactor(vec3 worldPosition, float slope)
{
    vec4 coord = biasMatrix * shadowMatrix * vec4(worldPosition, 1.0);
    coord /= coord.w;
    if (coord.x <= 0.0 || coord.x >= 1.0 || coord.y <= 0.0 || coord.y >= 1.0 || coord.z >= 1.0)
        return 1.0;
    // Slope-scaled bias: surfaces at grazing angles to the sun need more room against acne.
    float bias = 0.0004 + 0.002 * slope;
    vec2 texel = 1.0 / vec2(textureSize(shadowTexture, 0));
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            float stored = texture(shadowTexture, coord.xy + vec2(x, y) * texel * 1.5).r;
            lit += coord.z - bias > stored ? 0.0 : 1.0;
        }
    return lit / 9.0;
}

void main()
{
    vec4 albedo = texture(diffuseTexture, screenUv);
    vec4 normalSample = texture(normalTexture, screenUv);
    if (dot(normalSample.xyz, normalSample.xyz) < 0.01) {
        total = vec4(albedo.rgb, 1.0);
        return;
    }
    vec3 position = texture(positionTexture, screenUv).xyz;
    vec4 specular = texture(specularTexture, screenUv);

    vec3 n = normalize(normalSample.xyz);
    vec3 l = -normalize(lightDirection);
    vec3 v = normalize(camPos - position);
    vec3 h = normalize(l + v);
    float nDotL = max(dot(n, l), 0.0);

    float occlusion = isSSAOEnabled ? texture(ssaoTexture, screenUv).r : 1.0;
    float shadow = isShadowMappingEnabled ? shadowFactor(position, 1.0 - nDotL) : 1.0;

    vec3 ambient = albedo.a * albedo.rgb * (lightColor * 0.35 + skyFill) * occlusion;
    vec3 diffuse = normalSample.w * nDotL * albedo.rgb * lightColor;
    // Materials give low hardness values; four times that as the exponent keeps highlights
    // on the surfaces that face the sun instead of glazing whole objects.
    float exponent = max(specular.a * 255.0, 1.0) * 4.0;
    vec3 highlight = nDotL > 0.0 ? 0.5 * specular.rgb * pow(max(dot(n, h), 0.0), exponent) * lightColor : vec3(0.0);

    total = vec4(ambient + (diffuse + highlight) * shadow, 1.0);
}
