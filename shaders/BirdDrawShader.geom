#version 420 core
// Turns one bird record into a bird facing its flight direction, its wings beating with the
// phase in position.w. A bird large on screen gets its whole silhouette: a slim body with head
// and fanned tail, two wings in two panels each that bend at the wrist, and the body once more
// as a spindle facing the camera so that a bird seen along its flight is no line. A smaller one
// is a chevron of four corners whose wings still beat, never smaller than a dot of a few pixels,
// so that a far flock flickers. Burning birds also carry a small flame that faces the
// camera, using one of the ten fire frames in flight.
//
// A CPU rasteriser runs a batch of birds side by side through both sides of every branch, so the
// silhouette is a loop over a table of corners that a batch of far birds runs no times.

layout(points) in;
layout(triangle_strip, max_vertices = 25) out;

in vec4 vPosition[];
in vec3 vDirection[];
in vec3 vCorridor[];

uniform mat4 vpMatrix;
uniform vec3 gCameraPos;
uniform uint birdMode;
uniform bool shadowMode;
uniform bool crowded;  // a flock of hundreds of thousands
uniform float burningSize;  // a burning bird's size: small in a big flock, large alone
// Birds nearer than this fade out as they come, gone at half of it: a flock flying apart so fast
// that a bird would cross the view in a frame (0: none fade).
uniform float nearFade;
uniform float farPlane;  // the camera's

// Few outputs: the rasteriser sets aside room for every output of every corner a bird may emit.
out vec3 worldPosition;
// Body and wings: the feathers' normal (for the sky's and the sun's light) and how hot this part
// of a burning bird glows; flame: its texture coordinates.
out vec4 surface;
flat out int partAndFire;  // 0 body and wings or 1 flame, plus twice the fire frame (of ten)
flat out float opacity;  // how far the bird has faded in near the camera or toward the far plane

const float SPAN = 0.45;
const float LENGTH = 0.32;
// In a crowded flock, birds farther than this overlap many times over on screen: beyond it the
// share drawn falls with the square of the distance (to at most a sixteenth), each bird kept by a
// fixed hash of its place in the flock so that the same birds stay, and the kept birds grow by
// the fourth root of the share so that the flock keeps its body.
const float CROWD_NEAR = 55.0;
const float CROWD_MIN_KEPT = 1.0 / 16.0;
// Wing spans on screen, in the view's height from -1 to 1: above the first a bird shows its whole
// shape; a smaller one is a chevron (wing tips, chest and tail), grown to the second so that it
// never falls between pixels.
const float SILHOUETTE_SPAN = 0.05;
const float DOT_SPAN = 0.01;
// A bird never falls between pixels, so a far one would pop up at the far plane: over this share
// of the far plane's depth it fades in instead.
const vec2 FAR_FADE = vec2(0.6, 0.95);

float birdOpacity = 1.0;

// Lengths of the silhouette in wing spans.
const float ARM = 0.17;
const float HAND = 0.265;
const float BODY_DEPTH = 0.11;  // seen along its flight a bird is still a body with wings
const float HEAD = 0.25;
const float RUMP = -0.15;

// The silhouette's corners: (across, along, kind, attack). Across and along are in wing spans on
// the bird's right and forward axes; the sign of across picks the wing. Kinds: 0 body, 1 wrist
// (out along the arm), 2 wing tip (arm and hand), 3 the camera-facing body spindle (across, and
// ahead when along > 0). Attack lowers a trailing edge below the leading one, as a wing meets
// the air at an angle.
const vec4 CORNERS[21] = vec4[](
    // Silhouette, wings: left tip, wrist and shoulder, across the back, to the right tip.
    vec4(-0.065, -0.15, 2.0, 0.0), vec4(-0.065, 0.1, 1.0, 0.0), vec4(-0.065, -0.12, 1.0, 0.035),
    vec4(-0.065, 0.08, 0.0, 0.0), vec4(-0.065, -0.12, 0.0, 0.035),
    vec4(0.065, 0.08, 0.0, 0.0), vec4(0.065, -0.12, 0.0, 0.035),
    vec4(0.065, 0.1, 1.0, 0.0), vec4(0.065, -0.12, 1.0, 0.035), vec4(0.065, -0.15, 2.0, 0.0),
    // Head, body and fanned tail.
    vec4(0.0, HEAD, 0.0, 0.0), vec4(-0.065, 0.08, 0.0, 0.0), vec4(0.065, 0.08, 0.0, 0.0),
    vec4(-0.0325, RUMP, 0.0, 0.0), vec4(0.0325, RUMP, 0.0, 0.0),
    vec4(-0.09, -0.32, 0.0, 0.0), vec4(0.09, -0.32, 0.0, 0.0),
    // The spindle.
    vec4(0.0, 1.0, 3.0, 0.0), vec4(-0.065, 0.0, 3.0, 0.0), vec4(0.065, 0.0, 3.0, 0.0), vec4(0.0, -1.0, 3.0, 0.0));
// Corners after which a strip ends.
const uint STRIP_ENDS = (1u << 9) | (1u << 16);
const int SILHOUETTE_COUNT = 21;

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

void emit(vec3 p, vec4 outSurface)
{
    worldPosition = p;
    surface = outSurface;
    opacity = birdOpacity;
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

    float away = distance(gCameraPos, bird.xyz);
    if (!shadowMode) {
        birdOpacity = 1.0 - smoothstep(FAR_FADE.x * farPlane, FAR_FADE.y * farPlane, clip.w);
        if (nearFade > 0.0)
            birdOpacity *= smoothstep(0.5 * nearFade, nearFade, away);
        if (birdOpacity <= 0.0)
            return;
    }

    float thinning = 1.0;
    if (crowded && !shadowMode) {
        float ratio = CROWD_NEAR / max(away, 1.0);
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
    if (birdMode == 1u)
        size *= burningSize;
    // The arm leads the beat and the hand follows it late, so the wing bends at the wrist: up
    // as the downstroke starts, trailing down as the wing rises, when it also folds back.
    float phase = bird.w - 1.0;
    float beat = sin(phase);
    float arm = 0.7 * beat;
    float cosArm = cos(arm), sinArm = sin(arm);

    // Span on screen as a share of the view's height: the projection's y row is as long as the
    // cotangent of half the field of view.
    float cotHalfFov = length(vec3(vpMatrix[0][1], vpMatrix[1][1], vpMatrix[2][1]));
    float screenSpan = 2.0 * SPAN * size * cotHalfFov / max(clip.w, 0.01);
    bool chevron = shadowMode || screenSpan < SILHOUETTE_SPAN;
    bool burning = birdMode == 1u && !shadowMode;
    int fire = 2 * (gl_PrimitiveIDIn % 10);
    partAndFire = fire;

    if (chevron) {
        // A grown dot is also drawn out along the flight, rounder, so that it always covers a pixel.
        float grown = shadowMode ? size : size * max(1.0, DOT_SPAN / screenSpan);
        float stretch = min(grown / size, 1.5);
        vec3 wing = right * (cosArm * SPAN * grown);
        vec3 lift = up * (sinArm * SPAN * grown) - forward * (0.1 * grown);
        vec3 wingUp = up * cosArm;
        vec3 wingSide = right * sinArm;
        float wingHeat = 0.5 + 0.5 * beat;
        emit(centre - wing + lift, vec4(wingUp + wingSide, wingHeat));
        emit(centre + forward * (LENGTH * grown * stretch), vec4(up, 0.3));
        emit(centre - forward * (0.8 * LENGTH * grown * stretch), vec4(up, 0.3));
        emit(centre + wing + lift, vec4(wingUp - wingSide, wingHeat));
        EndPrimitive();
    }
    // The whole silhouette, corner by corner from the table, in a loop that a batch of far birds
    // skips.
    int first = chevron ? SILHOUETTE_COUNT : 0;
    if (first < SILHOUETTE_COUNT) {
        float s = 2.0 * SPAN * size;  // one wing span
        float rising = max(cos(phase), 0.0);
        float hand = 0.95 * sin(phase - 0.7);
        float cosHand = cos(hand), sinHand = sin(hand);
        float armLength = ARM * s;
        float handLength = HAND * (1.0 - 0.25 * rising) * s;
        float tipSweep = -0.1 * rising * s;
        // The spindle's axes: across the view and the flight's direction on screen.
        vec3 toCamera = normalize(gCameraPos - centre);
        vec3 across = cross(forward, toCamera);
        float foreshortened = length(across);
        across = foreshortened > 1e-3 ? across / foreshortened : right;
        vec3 along = cross(toCamera, across);
        float ahead = max(HEAD * 0.8 * foreshortened, BODY_DEPTH * 0.6) * s;
        float behind = max(-RUMP * foreshortened, BODY_DEPTH * 0.6) * s;
        for (int i = first; i < SILHOUETTE_COUNT; ++i) {
            vec4 corner = CORNERS[i];
            float kind = corner.z;
            float side = corner.x < 0.0 ? -1.0 : 1.0;
            vec3 armNormal = up * cosArm - right * (side * sinArm);
            vec3 handNormal = up * cosHand - right * (side * sinHand);
            vec3 n = up;
            vec3 p = centre + right * (corner.x * s) + forward * (corner.y * s);
            if (kind >= 1.0) {
                p += (right * (side * cosArm) + up * sinArm) * armLength;
                n = normalize(armNormal + handNormal);
            }
            if (kind == 2.0) {
                p += (right * (side * cosHand) + up * sinHand) * handLength + forward * tipSweep;
                n = handNormal;
            }
            p -= n * (corner.w * s);
            if (kind == 3.0) {
                p = centre + across * (corner.x * s) + along * (corner.y * (corner.y > 0.0 ? ahead : behind));
                n = up;
            }
            emit(p, vec4(n, kind == 0.0 ? 0.3 : 0.5 + 0.45 * beat));
            if (((STRIP_ENDS >> uint(i)) & 1u) != 0u)
                EndPrimitive();
        }
        // The spindle's strip ends here, or it would run on into the flame's.
        EndPrimitive();
    }

    if (burning) {
        // The flame rises from the bird's back and trails behind it, always facing the camera:
        // small enough that a flock shows its single flames with the dark between them.
        vec3 toCamera = normalize(gCameraPos - centre);
        vec3 side = cross(vec3(0.0, 1.0, 0.0), toCamera);
        side = length(side) > 1e-3 ? normalize(side) : vec3(1.0, 0.0, 0.0);
        vec3 rise = normalize(vec3(0.0, 1.0, 0.0) - forward * 0.6);
        float width = 0.34 * size;
        float height = 0.72 * size;
        vec3 base = centre - rise * 0.15 * size;
        partAndFire = fire + 1;
        emit(base - side * width * 0.5, vec4(0.0, 0.0, 0.0, 1.0));
        emit(base + side * width * 0.5, vec4(1.0, 0.0, 0.0, 1.0));
        emit(base - side * width * 0.5 + rise * height, vec4(0.0, 1.0, 0.0, 1.0));
        emit(base + side * width * 0.5 + rise * height, vec4(1.0, 1.0, 0.0, 1.0));
        EndPrimitive();
    }
}
