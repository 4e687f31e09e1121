#version 420 core
// Birds are dark grey-brown, their feathers lit a little by the sky and the sun; burning birds
// glow and carry their flame; in the matrix look they become green glyph birds. Nothing shows
// below the water line.

in vec3 worldPosition;
in vec4 surface;  // body and wings: normal and glow; flame: texture coordinates
flat in int partAndFire;
flat in float opacity;

// Every frame of the fire, one layer each, and the layer each of the ten flame counters shows.
uniform sampler2DArray fireFrames;
uniform uint fireLayer[10];
uniform sampler2D matrixTexture;
uniform sampler2D matrixGlowTexture;
uniform float matrixGlowAmount;
uniform vec2 matrixGlowOffset;
uniform bool matrixMode;
uniform float matrixScale;
uniform float waterHeight;
uniform uint birdMode;
uniform bool shadowMode;
uniform vec3 gCameraPos;
uniform vec3 sunColor;  // the sun's colour times its intensity
uniform bool glowPass;  // drawing what the bloom spreads: only the hottest fire

out vec4 color;

// The film's sun stands high toward here.
const vec3 TO_SUN = vec3(-0.4, 0.7, 0.5) / 0.9487;
const vec3 FEATHERS = vec3(0.13, 0.105, 0.085);
const vec3 SKY_LIGHT = vec3(0.5, 0.56, 0.65);
const vec3 GROUND_LIGHT = vec3(0.66, 0.6, 0.48);
const float THROUGH_WINGS = 0.9;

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
        color = vec4(vec3(0.1, 1.0, 0.35) * (0.35 + glyph * (0.4 + glow * matrixGlowAmount * 0.2)), opacity);
        return;
    }

    if ((partAndFire & 1) == 1) {
        vec4 flame = texture(fireFrames, vec3(surface.xy, float(fireLayer[partAndFire >> 1])));
        if (glowPass) {
            // Only the flame's hot heart glows, so that neighbouring flames stay apart in the bloom.
            float heart = smoothstep(0.5, 1.0, flame.a);
            if (heart <= 0.0)
                discard;
            color = vec4(flame.rgb * 0.45, heart * opacity);
            return;
        }
        // The thin fringe is dropped rather than blended, since it would hide the flames behind,
        // and the cool outer flame thins out, so that the dark shows between neighbours.
        if (flame.a < 0.2)
            discard;
        color = vec4(flame.rgb, smoothstep(0.2, 0.65, flame.a) * opacity);
        return;
    }

    if (birdMode == 1u) {
        // A burning bird is charred dark red, its wing tips glowing: the flames stay the brightest
        // thing in the flock, and the dark bodies part them. It adds nothing to the bloom.
        if (glowPass)
            discard;
        vec3 ember = mix(vec3(0.12, 0.035, 0.015), vec3(0.85, 0.32, 0.06), surface.w * surface.w);
        color = vec4(ember, opacity);
        return;
    }

    // Lit from both sides: the side the camera sees. The sky lights from above and the sunlit
    // land and lake from below; both fade with the sun, and a floor keeps a night bird from flat
    // black. The sun shines through the thin wings onto their shaded side, so that a bird seen
    // from below against a bright sky keeps the colour of its back.
    vec3 n = normalize(surface.xyz);
    if (dot(n, gCameraPos - worldPosition) < 0.0)
        n = -n;
    float daylight = clamp(dot(sunColor, vec3(0.3, 0.5, 0.2)), 0.0, 1.0);
    vec3 sky = mix(GROUND_LIGHT, SKY_LIGHT, 0.5 + 0.5 * n.y) * (0.2 + 0.8 * daylight);
    float facing = dot(n, TO_SUN);
    vec3 light = sky + sunColor * (max(facing, 0.0) + THROUGH_WINGS * max(-facing, 0.0));
    color = vec4(FEATHERS * light + vec3(0.018, 0.016, 0.014), opacity);
}
