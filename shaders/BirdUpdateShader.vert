#version 420 core
// One step of one bird along its flock's spline. Birds start at staggered negative times,
// fly the curve in "totalTime" seconds and start over; each keeps its own place in a corridor
// around the curve (radius and angle from its corridor direction), wound around the curve
// "windingFactor" times per pass.

layout(location = 0) in vec4 position;
layout(location = 1) in vec3 direction;
layout(location = 2) in float timecurrent;
layout(location = 3) in float speed;
layout(location = 4) in float wingposition;
layout(location = 5) in float curvepart;
layout(location = 6) in vec3 corridordirection;

uniform sampler2D SplineTexture;
uniform float timeDiff;
uniform float totalTime;
uniform float totalCurveParts;
uniform float windingFactor;
uniform float wingSpeed;
uniform bool hullMode;
uniform uint birdMode;
uniform bool run;
uniform float totalTimeElapsed;
// How far the flock has closed into its hull (0 to 1), eased in over about a second.
uniform float hullWeight;
// The film time at which the flock's bird mode last changed.
uniform float birdModeChangedAt;
uniform float waterHeight;
// Birds before their start fly in along the way the curve sets out instead of waiting unseen.
uniform bool fliesIn;

out vec4 position1;
out vec3 direction1;
out float timecurrent1;
out float speed1;
out float wingposition1;
out float curvepart1;
out vec3 corridordirection1;

const float TWO_PI = 6.2831853;
// Seconds over which a bird opens out from its curve's start into its corridor place, or closes
// onto the curve before its end; and how far from the curve a burning bird may start, inside
// the flame it sets off from.
const float SPREAD_SECONDS = 0.75;
const float FLAME_RADIUS = 0.35;

vec4 curveAt(float u)
{
    // Texel centres of the 256 samples: u = 0 is the first, u = 1 the last.
    return texture(SplineTexture, vec2((clamp(u, 0.0, 1.0) * 255.0 + 0.5) / 256.0, 0.5));
}

// 0 to 1 over x from 0 to 1, fast at first and settling at the end.
float easeOut(float x)
{
    float rest = 1.0 - clamp(x, 0.0, 1.0);
    return 1.0 - rest * rest;
}

float hash(float n)
{
    return fract(sin(n * 12.9898 + 78.233) * 43758.5453);
}

vec3 placeOnCurve(float t)
{
    float u = t / totalTime;
    vec4 here = curveAt(u);
    vec4 ahead = curveAt(u + 0.004);
    vec4 behind = curveAt(u - 0.004);
    vec3 tangent = ahead.xyz - behind.xyz;
    tangent = length(tangent) > 1e-5 ? normalize(tangent) : vec3(0.0, 0.0, 1.0);
    vec3 side = cross(tangent, vec3(0.0, 1.0, 0.0));
    side = length(side) > 1e-4 ? normalize(side) : vec3(1.0, 0.0, 0.0);
    vec3 up = cross(side, tangent);

    // scale x of the spline is the corridor's width at this point.
    float width = max(here.w, 0.0);
    float radius = corridordirection.x * width + corridordirection.z;
    float angle = corridordirection.y + u * windingFactor * TWO_PI;
    vec3 offset = (side * cos(angle) + up * sin(angle)) * radius;
    if (hullWeight > 0.0) {
        // Burning flocks close into a tight hull that circles the fire fast; each bird glides
        // from its place in the corridor to its place in the hull.
        float hullRadius = 0.35 * width * (0.6 + 0.4 * corridordirection.x);
        float hullAngle = corridordirection.y + t * 2.5;
        vec3 hullOffset = (side * cos(hullAngle) + up * sin(hullAngle)) * hullRadius;
        offset = mix(offset, hullOffset, smoothstep(0.0, 1.0, hullWeight));
    }
    // A burning bird sets off from within its flame, where its curve starts, and opens out into
    // its corridor place as it flies out, rather than catching fire in mid-air beside the flame.
    if (birdMode == 1u) {
        float radius = length(offset);
        if (radius > FLAME_RADIUS)
            offset *= mix(FLAME_RADIUS / radius, 1.0, easeOut(t / SPREAD_SECONDS));
    }
    // A curve that ends under the water ends a dive: the bird closes onto it and goes under
    // whole before it starts over, rather than leaving the air from its corridor place.
    if (curveAt(1.0).y < waterHeight)
        offset *= easeOut((totalTime - t) / SPREAD_SECONDS);

    if (birdMode == 3u) {
        // The frozen matrix flock breaks up and streams away from the curve from the moment
        // it is switched into this mode (the draw's near fade in Bird.cpp follows this pace).
        float apart = max(totalTimeElapsed - birdModeChangedAt, 0.0);
        vec3 away = normalize(offset + vec3(0.0, 0.3, 0.0) + 1e-3);
        offset += away * apart * apart * (0.6 + corridordirection.x) * 1.5;
        offset.y += apart * 2.0 * corridordirection.x;
    }
    return here.xyz + offset;
}

// The curve's velocity at its start.
vec3 startPace()
{
    const float LEAD = 0.004;
    return (curveAt(LEAD).xyz - curveAt(0.0).xyz) / (LEAD * totalTime);
}

// Where a bird flying in is t (< 0) seconds before it reaches the curve: along the line the
// curve starts on, at the pace it starts with, so that it flies on into the curve unbroken; the
// farther out, the wider the birds are spread around that line, so that a flock gathers out of
// the sky into its stream instead of arriving as one dark line.
vec3 placeBeforeCurve(float t)
{
    const float GATHERING = 0.5;  // the spread grows by its corridor's width every two seconds
    vec3 start = curveAt(0.0).xyz;
    return start + (placeOnCurve(0.0) - start) * (1.0 - GATHERING * t) + startPace() * t;
}

void main()
{
    position1 = position;
    direction1 = direction;
    timecurrent1 = timecurrent;
    speed1 = speed;
    wingposition1 = wingposition;
    curvepart1 = curvepart;
    corridordirection1 = corridordirection;
    if (!run)
        return;

    float t = timecurrent + timeDiff;
    // The stream never ends: a bird that reached the end starts the curve again.
    if (t >= totalTime)
        t -= totalTime * floor(t / totalTime);
    timecurrent1 = t;

    // Wings beat at a frequency of their own (wing position starts between 9.1 and 10.9).
    float beat = wingposition;
    wingposition1 = beat;
    curvepart1 = floor(clamp(t / totalTime, 0.0, 0.9999) * totalCurveParts);

    if (t < 0.0 && !fliesIn) {
        // Not yet on the curve: waiting, unseen, at its start.
        position1 = vec4(curveAt(0.0).xyz, 0.0);
        direction1 = vec3(0.0, 0.0, 1.0);
        speed1 = 0.0;
        return;
    }

    vec3 next = t < 0.0 ? placeBeforeCurve(t) : placeOnCurve(t);
    vec3 moved = next - position.xyz;
    float distance = length(moved);
    // A jump (first step, or the wrap to the curve's start) is not a flight direction.
    bool jumped = position.w == 0.0 || distance > 20.0;
    vec3 heading = distance > 1e-5 ? moved / distance : direction;
    // A bird flying in heads the way it flies from its first step on.
    if (jumped && t < 0.0)
        heading = normalize(startPace());
    direction1 = jumped || length(direction) < 0.5 ? heading : normalize(mix(direction, heading, 0.25));
    speed1 = jumped ? 0.0 : distance / max(timeDiff, 1e-4);
    // w carries the bird's phase of its wing beat and marks it as flying.
    float phase = position.w == 0.0 ? hash(corridordirection.y) * TWO_PI + 1.0 : position.w;
    // Hull birds beat faster; a change of pace keeps the phase, so it needs no easing.
    phase += timeDiff * wingSpeed * beat * 2.0 * (hullMode ? 1.6 : 1.0);
    position1 = vec4(next, mod(phase - 1.0, TWO_PI) + 1.0);
}
