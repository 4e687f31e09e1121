#version 420 core
// Burnished gold in the room's warm lamp light: a little diffuse light, gold-tinted highlights
// and a dim, warm room mirrored in the metal. Written straight to the window as display colour.

in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;
flat in vec3 eyePosition;

uniform sampler2D diffuseTexture;
uniform vec3 lightPos;
uniform bool shadowMode;

out vec4 color;

const vec3 lampColor = vec3(1.0, 0.80, 0.56);
const float lampReach = 16.0;

vec3 toSrgb(vec3 c)
{
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

// What the metal mirrors: a dark floor, the lamp-lit brick of the wall behind the viewer and
// the dim ceiling; the lamp itself comes in as the highlights.
vec3 room(vec3 r)
{
    vec3 floorTone = vec3(0.012, 0.008, 0.006);
    vec3 wallTone = vec3(0.10, 0.045, 0.025);
    vec3 ceilingTone = vec3(0.03, 0.022, 0.016);
    vec3 c = mix(floorTone, wallTone, smoothstep(-0.45, 0.05, r.y));
    return mix(c, ceilingTone, smoothstep(0.45, 0.9, r.y));
}

void main()
{
    if (shadowMode) {
        float d = gl_FragCoord.z;
        color = vec4(d, d, d, 1.0);
        return;
    }

    vec3 gold = texture(diffuseTexture, texCoord).rgb;
    vec3 n = normalize(worldNormal);
    vec3 v = normalize(eyePosition - worldPosition);
    // Both sides of every face are drawn (face culling is off in the room).
    if (dot(n, v) < 0.0)
        n = -n;
    vec3 toLight = lightPos - worldPosition;
    float d = length(toLight);
    vec3 l = toLight / d;
    vec3 h = normalize(l + v);
    float falloff = 1.0 / (1.0 + (d * d) / (lampReach * lampReach));
    float nDotL = max(dot(n, l), 0.0);

    // Gilding is mostly mirror: a little diffuse light, a hot highlight of the lamp with a broad
    // glow round it, and the room reflected, more of it at grazing angles.
    vec3 diffuse = gold * nDotL * 0.35;
    float tight = pow(max(dot(n, h), 0.0), 80.0) * 4.0;
    float broad = pow(max(dot(n, h), 0.0), 12.0) * 0.8;
    vec3 highlight = mix(gold, vec3(1.0), 0.2) * (tight + broad) * step(0.0, dot(n, l));
    float grazing = pow(1.0 - max(dot(n, v), 0.0), 4.0);
    vec3 mirrored = room(reflect(-v, n)) * mix(gold, vec3(1.0), grazing) * 2.0;

    vec3 lit = (diffuse + highlight) * lampColor * falloff * 1.7 + mirrored;
    color = vec4(toSrgb(lit), 1.0);
}
