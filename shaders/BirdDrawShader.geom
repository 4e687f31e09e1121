#version 420 core
// Turns one bird record into a bird: a slim body and two wings that beat with the phase in
// position.w, facing its flight direction. Burning birds also carry a flame quad that faces
// the camera, using one of the ten fire frames in flight.

layout(points) in;
layout(triangle_strip, max_vertices = 8) out;

in vec4 vPosition[];
in vec3 vDirection[];
in vec3 vCorridor[];

uniform mat4 vpMatrix;
uniform vec3 gCameraPos;
uniform uint birdMode;
uniform bool shadowMode;
uniform bool crowded;  // a flock of hundreds of thousands

out vec3 worldPosition;
out vec2 flameUv;
out float shade;
flat out int part;       // 0 body and wings, 1 flame
flat out int fireIndex;  // which of the ten fire frames

const float SPAN = 0.45;
const float LENGTH = 0.32;
// In a crowded flock, birds farther than this overlap many times over on screen: beyond it the
// share drawn falls with the square of the distance (to at most a sixteenth), each bird kept by a
// fixed hash of its place in the flock so that the same birds stay, and the kept birds grow by
// the fourth root of the share so that the flock keeps its body.
const float CROWD_NEAR = 55.0;
const float CROWD_MIN_KEPT = 1.0 / 16.0;

// A fixed value in [0, 1) for each bird; flocks lay their birds out in order, so neighbours in
// the buffer are neighbours in the air and a plain multiple would stripe the flock.
float birdHash(uint id)
{
    id ^= id >> 16;
    id *= 0x7feb352du;
    id ^= id >> 15;
    id *= 0x846ca68bu;
    id ^= id >> 16;
    return float(id & 0xffffu) / 65536.0;
}

void emit(vec3 p, vec2 uv, float s)
{
    worldPosition = p;
    flameUv = uv;
    shade = s;
    gl_Position = vpMatrix * vec4(p, 1.0);
    EmitVertex();
}

void main()
{
    vec4 bird = vPosition[0];
    if (bird.w == 0.0)
        return;  // not yet on its curve
    // Birds outside the view cost nothing more (with a margin for wings and flames).
    vec4 clip = vpMatrix * vec4(bird.xyz, 1.0);
    if (clip.w < -2.0 || any(greaterThan(abs(clip.xy), vec2(clip.w * 1.1 + 2.0))))
        return;

    float thinning = 1.0;
    if (crowded && !shadowMode) {
        float ratio = CROWD_NEAR / max(distance(gCameraPos, bird.xyz), 1.0);
        float kept = clamp(ratio * ratio, CROWD_MIN_KEPT, 1.0);
        if (birdHash(uint(gl_PrimitiveIDIn)) >= kept)
            return;
        thinning = inversesqrt(kept);
    }

    vec3 centre = bird.xyz;
    vec3 forward = length(vDirection[0]) > 0.5 ? normalize(vDirection[0]) : vec3(0.0, 0.0, 1.0);
    vec3 right = cross(forward, vec3(0.0, 1.0, 0.0));
    right = length(right) > 1e-3 ? normalize(right) : vec3(1.0, 0.0, 0.0);
    vec3 up = cross(right, forward);

    // A little variety in size from the bird's corridor place.
    float size = (0.85 + 0.3 * fract(vCorridor[0].y * 7.31)) * thinning;
    float beat = sin(bird.w - 1.0);
    float lift = beat * 0.9;
    vec3 tipOffset = (right * cos(lift) + up * sin(lift)) * SPAN * size;

    part = 0;
    fireIndex = gl_PrimitiveIDIn % 10;
    // Both wings in one strip that shares the body line from chest to tail.
    vec3 chest = centre + forward * LENGTH * size;
    vec3 tail = centre - forward * LENGTH * 0.8 * size;
    vec3 mirrored = (-right * cos(lift) + up * sin(lift)) * SPAN * size;
    float wingShade = 0.5 + 0.5 * beat;
    emit(centre + tipOffset - forward * 0.1 * size, vec2(0.0), wingShade);
    emit(chest, vec2(0.0), 0.3);
    emit(tail, vec2(0.0), 0.3);
    emit(centre + mirrored - forward * 0.1 * size, vec2(0.0), wingShade);
    EndPrimitive();

    if (birdMode == 1u && !shadowMode) {
        // The flame rises above the bird and trails behind it, always facing the camera.
        vec3 toCamera = normalize(gCameraPos - centre);
        vec3 side = cross(vec3(0.0, 1.0, 0.0), toCamera);
        side = length(side) > 1e-3 ? normalize(side) : vec3(1.0, 0.0, 0.0);
        vec3 rise = normalize(vec3(0.0, 1.0, 0.0) - forward * 0.6);
        float width = 0.9 * size;
        float height = 1.6 * size;
        vec3 base = centre - rise * 0.35 * size;
        part = 1;
        emit(base - side * width * 0.5, vec2(0.0, 0.0), 1.0);
        emit(base + side * width * 0.5, vec2(1.0, 0.0), 1.0);
        emit(base - side * width * 0.5 + rise * height, vec2(0.0, 1.0), 1.0);
        emit(base + side * width * 0.5 + rise * height, vec2(1.0, 1.0), 1.0);
        EndPrimitive();
    }
}
