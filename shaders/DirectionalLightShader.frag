#version 420 core
// The sun: ambient, Lambert and Blinn-Phong from the G-buffer, optionally shadowed by the
// sun's depth map and with ambient occlusion; unlit pixels (sky, lake) are not shaded.

in vec2 screenUv;
flat in vec3 toSun;
flat in float sunStrength;
flat in vec3 sunHue;
flat in float sunWarmth;
flat in mat4 toMap;
flat in vec2 mapSize;
flat in float cotHalfFov;

uniform sampler2D positionTexture;
uniform sampler2D diffuseTexture;
uniform sampler2D specularTexture;
uniform sampler2D normalTexture;
// On their own units from the start: while their effect is off the pass never points them
// there, and a sampler left on unit 0 would read the position target at every pixel for a
// result that is thrown away. Nothing is bound on those units then, which costs next to nothing.
layout(binding = 7) uniform sampler2D ssaoTexture;
layout(binding = 9) uniform sampler2D shadowTexture;

uniform vec3 camPos;
uniform vec3 lightColor;
uniform bool isSSAOEnabled;
uniform bool isShadowMappingEnabled;
uniform mat4 shadowMatrix;

out vec4 total;

// A faint blue fill from the sky, so that nights are dark but never black.
const vec3 skyFill = vec3(0.025, 0.03, 0.05);

// The sun's disc as the shadows see it, as the width of penumbra per unit of distance between
// caster and receiver: wider than the real sun's, so that edges read soft. The filter's tent
// grows from kNearRadius texels at contact to kFarRadius texels, the most that the 5 x 5 texels
// read below can hold.
const float kSunSpread = 0.03;
const float kNearRadius = 1.5;
const float kFarRadius = 2.5;
// A caster far above its receiver leaves a fainter shadow: the sky and the sun's wide penumbra
// fill it in. Full strength up to kFadeStart units of gap, kFarStrength from kFadeEnd on; so the
// shadow of a flock on the grass is a soft grey, not a black cut-out.
const float kFadeStart = 6.0;
const float kFadeEnd = 18.0;
const float kFarStrength = 0.45;

// Distance along the sun camera's axis of a point at map depth d: the projection's z row is
// a x (view row) + b x (0, 0, 0, 1), its w row the negated view row.
float sunDistance(float d, vec4 zRow, vec4 wRow)
{
    float a = -dot(zRow.xyz, wRow.xyz);
    float b = zRow.w + a * wRow.w;
    return b / (2.0 * d - 1.0 + a);
}

// Tent weight, `radius` texels wide, of the texel `offset` (-2 .. 2) texels from the middle one
// of five, for a point that lies f (-0.5 .. 0.5) off the centre of the middle one.
float tent(int offset, float f, float radius)
{
    return max(0.0, radius - abs(float(offset) - f));
}

// Share of the sun's light that reaches a world point: 1 lit, 0 in shadow. The point is
// pushed off its surface before the lookup, along the normal by a texel and a half of the map
// and toward the sun by a slope-scaled amount (more where the sun grazes the surface, where one
// texel of the map spans a long stretch of it, and the filter reaches further along it), so
// that no surface shadows itself in stripes. Of the 5 x 5 texels around the point, the
// blockers' mean depth sets the filter's width and the shadow's strength, and the
// comparisons are weighed by that tent, which softens the edge over three to five texels.
// `taps` is 5; see main for why it is not a constant.
float shadowFactor(vec3 worldPosition, vec3 n, vec3 toSun, int taps)
{
    vec4 clip = shadowMatrix * vec4(worldPosition, 1.0);
    // Behind the sun's eye: outside its view.
    if (clip.w <= 0.0)
        return 1.0;
    // World size of one map texel at this distance.
    float texelWorld = 2.0 * clip.w / (cotHalfFov * mapSize.y);

    float cosSun = clamp(dot(n, toSun), 0.05, 1.0);
    float tanSun = min(sqrt(1.0 - cosSun * cosSun) / cosSun, 10.0);
    vec3 lifted = worldPosition + n * (1.5 * texelWorld) + toSun * (texelWorld * (1.0 + 2.0 * tanSun));

    vec4 coord = toMap * vec4(lifted, 1.0);
    coord.xyz /= coord.w;
    if (coord.x <= 0.0 || coord.x >= 1.0 || coord.y <= 0.0 || coord.y >= 1.0 || coord.z >= 1.0)
        return 1.0;

    // The texel nearest the point and its 24 neighbours. (Read one by one: gathers of four
    // give other texels at the rims of objects on a CPU rasteriser.)
    vec2 texelPos = coord.xy * mapSize - 0.5;
    vec2 centre = floor(texelPos + 0.5);
    vec2 f = texelPos - centre;
    ivec2 first = ivec2(centre) - 2;
    ivec2 last = ivec2(mapSize) - 1;

    // The blockers' mean depth, weighed by the widest tent so that it changes smoothly as the
    // point moves across the map. The texels are read again below rather than kept: an array
    // indexed in a loop costs a CPU rasteriser more than the second read.
    float blockerSum = 0.0, blockerWeight = 0.0;
    for (int j = 0; j < taps; ++j)
        for (int i = 0; i < taps; ++i) {
            float depth = texelFetch(shadowTexture, clamp(first + ivec2(i, j), ivec2(0), last), 0).r;
            float w = tent(i - 2, f.x, kFarRadius) * tent(j - 2, f.y, kFarRadius) * (1.0 - step(coord.z, depth));
            blockerSum += w * depth;
            blockerWeight += w;
        }
    if (blockerWeight <= 0.0)
        return 1.0;

    vec4 zRow = vec4(shadowMatrix[0][2], shadowMatrix[1][2], shadowMatrix[2][2], shadowMatrix[3][2]);
    vec4 wRow = vec4(shadowMatrix[0][3], shadowMatrix[1][3], shadowMatrix[2][3], shadowMatrix[3][3]);
    float gap = max(sunDistance(coord.z, zRow, wRow) - sunDistance(blockerSum / blockerWeight, zRow, wRow), 0.0);
    float radius = clamp(kNearRadius + gap * kSunSpread / texelWorld, kNearRadius, kFarRadius);
    float strength = mix(1.0, kFarStrength, smoothstep(kFadeStart, kFadeEnd, gap));

    float lit = 0.0, total = 0.0;
    for (int j = 0; j < taps; ++j)
        for (int i = 0; i < taps; ++i) {
            float depth = texelFetch(shadowTexture, clamp(first + ivec2(i, j), ivec2(0), last), 0).r;
            float w = tent(i - 2, f.x, radius) * tent(j - 2, f.y, radius);
            lit += w * step(coord.z, depth);
            total += w;
        }
    return 1.0 - strength * (1.0 - lit / total);
}

// The sky under the sun's colour. A warm sun (golden hour, sunset) warms the clouds and the haze
// fully but the blue of the open sky only in part: multiplied through, an orange sun would turn
// the blue sky olive. A white or a blue sun tints everything alike.
vec3 skyUnderSun(vec3 sky)
{
    vec3 tint = lightColor;
    if (sunStrength > 0.0) {
        float blueness = clamp((sky.b - sky.r) * 2.5, 0.0, 1.0);
        tint = sunStrength * mix(sunHue, vec3(1.0), 0.7 * sunWarmth * blueness);
    }
    return sky * max(tint, vec3(0.06, 0.08, 0.16));
}

void main()
{
    // The G-buffer is read texel for texel: the pass covers it at its own size, and filtering
    // (render targets are anisotropic) would blend the surfaces on either side of an edge.
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 albedo = texelFetch(diffuseTexture, texel, 0);
    vec4 normalSample = texelFetch(normalTexture, texel, 0);
    vec4 position = texelFetch(positionTexture, texel, 0);
    if (dot(normalSample.xyz, normalSample.xyz) < 0.01) {
        // Unlit colour. The sky, at no finite point (position w = 0), takes the sun's colour, so
        // that dusk reddens it and night darkens it; a little of it always shows so that the
        // horizon still reads. The lake (at its surface, w = 1) shows the mirrored view's image,
        // which that view's own light pass has lit already: it passes as it is.
        bool sky = position.w < 0.5;
        total = vec4(sky ? skyUnderSun(albedo.rgb) : albedo.rgb, 1.0);
        return;
    }
    vec4 specular = texelFetch(specularTexture, texel, 0);

    vec3 n = normalize(normalSample.xyz);
    vec3 l = toSun;
    vec3 v = normalize(camPos - position.xyz);
    vec3 h = normalize(l + v);
    float nDotL = max(dot(n, l), 0.0);

    // Scaled up from a third of the size; level named, since anisotropic filtering of the render
    // target buys nothing here.
    float occlusion = isSSAOEnabled ? textureLod(ssaoTexture, screenUv, 0.0).r : 1.0;
    // A CPU rasteriser runs both sides of a branch for every pixel, but leaves a loop once no
    // pixel is left in it: with the 5 x 5 loops counted by a uniform, the shadow lookup costs
    // next to nothing while shadows are off.
    int taps = isShadowMappingEnabled ? 5 : 0;
    float shadow = isShadowMappingEnabled && nDotL > 0.0 ? shadowFactor(position.xyz, n, l, taps) : 1.0;

    vec3 ambient = albedo.a * albedo.rgb * (lightColor * 0.35 + skyFill) * occlusion;
    vec3 diffuse = normalSample.w * nDotL * albedo.rgb * lightColor;
    // Materials give low hardness values; four times that as the exponent keeps highlights
    // on the surfaces that face the sun instead of glazing whole objects.
    float exponent = max(specular.a * 255.0, 1.0) * 4.0;
    vec3 highlight = nDotL > 0.0 ? 0.5 * specular.rgb * pow(max(dot(n, h), 0.0), exponent) * lightColor : vec3(0.0);

    total = vec4(ambient + (diffuse + highlight) * shadow, 1.0);
}
