#version 420 core
// Ambient occlusion of one pixel of the half-size target, written as the share of the ambient
// light that reaches it (1 open, toward 0 in creases). Samples are taken in a disc on the
// screen whose size is "sampleRadius" world units at the pixel's distance; "iterations"
// directions, turned by the tiled random texture so that neighbouring pixels sample
// differently (the blur that follows averages the pattern away), with four samples each at an
// eighth, a quarter, half and all of the radius (small creases and broad hollows alike), every
// other one turned by 45 degrees.
// A sample occludes by how far it lies above the pixel's tangent plane (the cosine less "bias"),
// less with distance ("scale"), and not at all beyond twice the radius, so that a far
// background behind an edge casts no halo. Positions and normals are world-space; the distance
// from the eye comes from the depth target.

in vec2 screenUv;

uniform sampler2D positionTexture;
uniform sampler2D normalTexture;
uniform sampler2D depthTexture;
uniform sampler2D randomTexture;

uniform vec2 screenSize;  // the occlusion target, in pixels
uniform vec2 randomSize;  // the random texture, in texels
uniform float sampleRadius;
uniform float intensity;
uniform float scale;
uniform float bias;
uniform float farPlane;
uniform float iterations;

out vec4 color;

// The main camera's lens (the scene's): near plane and half the vertical field of view.
const float nearPlane = 0.1;
const float tanHalfFov = 0.57735027;
// Close up the disc would cover most of the screen: it is held to this share of the height.
const float maxRadius = 0.12;
const float twoPi = 6.2831853;

float eyeDistance(float depth)
{
    float z = depth * 2.0 - 1.0;
    return 2.0 * nearPlane * farPlane / (farPlane + nearPlane - z * (farPlane - nearPlane));
}

// The G-buffer's texel under a screen position. Its targets are read texel for texel:
// filtering (render targets are anisotropic) would blend surfaces on either side of an edge.
ivec2 gBufferTexel(vec2 uv)
{
    vec2 size = vec2(textureSize(positionTexture, 0));
    return ivec2(clamp(uv * size, vec2(0.0), size - 1.0));
}

float occlusionAt(vec2 uv, vec3 p, vec3 n)
{
    // Off the screen, and the sky: nothing there to occlude.
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))))
        return 0.0;
    vec4 s = texelFetch(positionTexture, gBufferTexel(uv), 0);
    if (s.w < 0.5)
        return 0.0;
    vec3 diff = s.xyz - p;
    float d = length(diff);
    if (d < 1e-4)
        return 0.0;
    float reach = 1.0 - smoothstep(sampleRadius, 2.0 * sampleRadius, d);
    return max(0.0, dot(n, diff / d) - bias) / (1.0 + d * scale) * reach;
}

void main()
{
    ivec2 texel = gBufferTexel(screenUv);
    vec4 normalSample = texelFetch(normalTexture, texel, 0);
    vec4 positionSample = texelFetch(positionTexture, texel, 0);
    // Sky and water have no normal and take no ambient occlusion.
    if (positionSample.w < 0.5 || dot(normalSample.xyz, normalSample.xyz) < 0.01) {
        color = vec4(1.0);
        return;
    }
    vec3 p = positionSample.xyz;
    vec3 n = normalize(normalSample.xyz);

    float distance = eyeDistance(texelFetch(depthTexture, texel, 0).r);
    float radius = min(sampleRadius / (2.0 * tanHalfFov * max(distance, nearPlane)), maxRadius);
    // The disc is round on the screen: x is scaled by the aspect.
    vec2 disc = vec2(radius * screenSize.y / screenSize.x, radius);

    vec2 turn = texture(randomTexture, screenUv * screenSize / randomSize).xy * 2.0 - 1.0;
    turn = dot(turn, turn) > 1e-4 ? normalize(turn) : vec2(1.0, 0.0);
    mat2 rotation = mat2(turn.x, turn.y, -turn.y, turn.x);
    const mat2 diagonal = mat2(0.70710678, 0.70710678, -0.70710678, 0.70710678);

    int count = max(int(iterations + 0.5), 1);
    float occlusion = 0.0;
    for (int j = 0; j < count; ++j) {
        float angle = twoPi * float(j) / float(count);
        vec2 a = rotation * vec2(cos(angle), sin(angle));
        vec2 b = diagonal * a;
        occlusion += occlusionAt(screenUv + a * disc * 0.125, p, n);
        occlusion += occlusionAt(screenUv + b * disc * 0.25, p, n);
        occlusion += occlusionAt(screenUv + a * disc * 0.5, p, n);
        occlusion += occlusionAt(screenUv + b * disc, p, n);
    }
    // At most about half the samples of a disc can lie above the tangent plane (in a crease
    // where a wall meets the floor), so half of them counts as fully occluded.
    float open = 1.0 - intensity * min(2.0 * occlusion / float(4 * count), 1.0);
    color = vec4(clamp(open, 0.0, 1.0), 0.0, 0.0, 1.0);
}
