#version 420 core
// Normal-mapped brick in the warm light of the room, with the soft shadow that the frame casts
// below itself. Written straight to the window as display colour.

in vec3 worldPosition;
in vec3 worldNormal;
in vec3 worldTangent;
in vec3 worldBitangent;
in vec2 brickUv;

uniform sampler2D diffuseTexture;
uniform sampler2D normalTexture;
uniform vec3 lightPos;
uniform vec3 camPos;

out vec4 color;

const vec3 lampColor = vec3(1.0, 0.80, 0.56);
const vec3 ambientColor = vec3(0.045, 0.035, 0.03);
// Distance at which the lamp's light has fallen to half.
const float lampReach = 16.0;
// What stands between the wall and the lamp: the canvas with the frame's outer rim (outline
// x -6.45..6.45, y -4.19..4.13) 0.6 units out, and the frame's carved crown (the canvas grown by
// 0.685) 0.99 units out. The lamp is not a point: shadows soften away from their caster.
const vec2 canvasMin = vec2(-5.0, -2.74);
const vec2 canvasMax = vec2(5.0, 2.68);
const float rimGrowth = 1.45;
const float rimDepth = 0.6;
const float crownGrowth = 0.685;
const float crownDepth = 0.99;
const float lampRadius = 1.5;
// Light that still reaches the shaded wall, thrown back by the room.
const float shadeFloor = 0.3;
// The bricks' joints and bevels are a texel or two wide in the picture; once the camera has
// backed away far enough for a texel to cover about a pixel, trilinear filtering reads them from
// the sharpest level and they hop from pixel to pixel as the wall shrinks. Reading half a level
// coarser keeps them gliding; up close, where the bricks are magnified, nothing changes.
const float lodBias = 0.5;

// Both textures are stored as sRGB and read back linear; the normal map's bytes are directions.
vec3 toSrgb(vec3 c)
{
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

// The quad's tangent attributes change sign from corner to corner, so only their axes are
// kept, each turned the way its texture coordinate grows across the screen.
vec3 oriented(vec3 axis, vec3 growth)
{
    vec3 a = dot(axis, axis) > 1e-12 ? normalize(axis) : normalize(growth);
    return dot(a, growth) < 0.0 ? -a : a;
}

// 1 where the ray to the lamp passes beside a rectangle grown by `growth` at `depth` off the
// wall, falling to 0 behind it.
float litPast(vec3 p, vec3 toLamp, float growth, float depth)
{
    if (toLamp.z <= depth)
        return 1.0;
    vec2 crossing = p.xy + toLamp.xy * (depth / toLamp.z);
    vec2 outside = max(canvasMin - growth - crossing, crossing - canvasMax - growth);
    float edge = max(outside.x, outside.y);
    float penumbra = lampRadius * depth / (toLamp.z - depth);
    return smoothstep(-penumbra, penumbra, edge);
}

float frameShadow(vec3 p)
{
    vec3 toLamp = lightPos - p;
    float lit = min(litPast(p, toLamp, rimGrowth, rimDepth), litPast(p, toLamp, crownGrowth, crownDepth));
    return mix(shadeFloor, 1.0, lit);
}

void main()
{
    vec3 dpx = dFdx(worldPosition);
    vec3 dpy = dFdy(worldPosition);
    vec2 dux = dFdx(brickUv);
    vec2 duy = dFdy(brickUv);
    float det = dux.x * duy.y - dux.y * duy.x;
    vec3 sGrowth = (dpx * duy.y - dpy * dux.y) * sign(det);
    vec3 tGrowth = (dpy * dux.x - dpx * duy.x) * sign(det);

    vec3 n = normalize(worldNormal);
    vec3 t = oriented(worldTangent, sGrowth);
    vec3 b = oriented(worldBitangent, tGrowth);
    vec3 bump = toSrgb(texture(normalTexture, brickUv, lodBias).rgb) * 2.0 - 1.0;
    n = normalize(t * bump.x + b * bump.y + n * bump.z);

    vec3 albedo = texture(diffuseTexture, brickUv, lodBias).rgb;
    vec3 toLight = lightPos - worldPosition;
    float d = length(toLight);
    vec3 l = toLight / d;
    vec3 v = normalize(camPos - worldPosition);
    vec3 h = normalize(l + v);

    float falloff = 1.0 / (1.0 + (d * d) / (lampReach * lampReach));
    float light = max(dot(n, l), 0.0) * frameShadow(worldPosition) * falloff;
    // Fired clay has a faint, broad sheen.
    float sheen = 0.06 * pow(max(dot(n, h), 0.0), 16.0);
    vec3 lit = albedo * (ambientColor + lampColor * light * 1.7) + lampColor * sheen * light;
    color = vec4(toSrgb(lit), 1.0);
}
