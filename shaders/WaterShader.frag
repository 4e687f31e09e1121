#version 420 core
// The lake: the mirrored view's lit image looked up at this pixel's mirrored screen position,
// shifted by two drifting layers of the ripple map, darker where the view looks steeply down
// (fresnel) and tinted by the water colour. It goes into the G-buffer as unlit colour (zero
// normal, like the sky, but at a point of the surface where the sky has none): the reflected
// view is lit already, so the light passes show it as it is, under any sun. In the matrix look
// it shows glyph rain instead.

in vec3 worldPosition;
in vec3 surfaceNormal;
in vec2 fieldUv;
flat in vec3 eyePosition;

uniform sampler2D bumpmapTexture;
uniform sampler2D totalTexture;
uniform sampler2D matrixTexture;
uniform sampler2D matrixGlowTexture;

uniform uint screenWidth;
uniform uint screenHeight;
uniform vec3 waterColor;
uniform vec4 lightColor;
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

// The film's sun: its light travels along this direction all film long.
const vec3 sunTravel = normalize(vec3(0.4, -0.7, -0.5));
// Share of the light reflected when looking straight down; the rest shows the dark body of the
// water. Far above real water's 2 %: the lake is meant to read as a calm mirror.
const float reflectanceDown = 0.35;
// Colour of the water's body, as a share of the reflected light that reaches it.
const vec3 depthTint = vec3(0.22, 0.34, 0.38);
// Screen-space shift of the reflection per unit of ripple slope, at one unit of distance.
const float rippleShift = 0.6;

// The ripple normal in world space. The matrix-glow offset runs with the timer (0.3 per
// second); it drifts two layers of the map across each other so the pattern never freezes or
// visibly repeats.
vec3 rippleNormal(vec2 coord, float seconds)
{
    vec3 a = texture(bumpmapTexture, coord * 1.7 + vec2(0.013, 0.006) * seconds).rgb * 2.0 - 1.0;
    // The finer layer turned by about 40 degrees, so that its rows cross the first layer's.
    vec2 turned = mat2(0.77, 0.64, -0.64, 0.77) * coord;
    vec3 b = texture(bumpmapTexture, turned * 4.3 + vec2(-0.011, 0.019) * seconds).rgb * 2.0 - 1.0;
    // Whiteout blend of two tangent-space normals.
    vec3 t = normalize(vec3(a.xy + b.xy * 0.6, a.z * b.z));
    // Tangent space: u along world x, v along world z, the normal map's z up.
    return normalize(vec3(t.x, 0.0, t.y) + surfaceNormal * t.z);
}

vec3 matrixColor(vec2 coord)
{
    float glyph = texture(matrixTexture, coord).g;
    float glow = texture(matrixGlowTexture, vec2(coord.x, coord.y + matrixGlowOffset.y)).g;
    return vec3(0.1, 1.0, 0.35) * glyph * (0.12 + glow * matrixGlowAmount * 0.2);
}

void main()
{
    if (shadowMode) {
        float d = gl_FragCoord.z;
        outPosition = vec4(d, d, d, 1.0);
        return;
    }

    vec3 toEye = eyePosition - worldPosition;
    float distance = max(length(toEye), 1e-3);
    vec3 v = toEye / distance;
    vec3 color;

    if (matrixMode) {
        // The mirrored view is not rendered in the matrix look: glyphs lie on the water instead.
        color = matrixColor(fieldUv * matrixScale * 4.0);
    } else {
        vec3 n = rippleNormal(fieldUv, matrixGlowOffset.y / 0.3);

        // The mirror camera sees the world upright from below the water: the reflection of
        // this point lies in the same column and the mirrored row of its image. Ripples bend
        // it less with distance, so the far lake is a still mirror.
        vec2 screen = gl_FragCoord.xy / vec2(float(screenWidth), float(screenHeight));
        vec2 shift = n.xz * rippleShift / max(distance, 2.0);
        // Held inside the last texel's centre: at 1.0 the repeating target would wrap to the
        // first row and column, far outside the rows the mirrored view is drawn in.
        vec2 texelSize = 1.0 / vec2(float(screenWidth), float(screenHeight));
        vec2 lookup = clamp(vec2(screen.x, 1.0 - screen.y) + shift, vec2(0.0), vec2(1.0) - 0.5 * texelSize);
        vec3 reflection = texture(totalTexture, lookup).rgb;

        float facing = clamp(dot(n, v), 0.0, 1.0);
        float fresnel = reflectanceDown + (1.0 - reflectanceDown) * pow(1.0 - facing, 5.0);
        color = reflection * mix(depthTint, vec3(1.0), fresnel) * waterColor;

        // A glint of the sun in the colour the system hands over (none when it is black).
        vec3 mirrored = reflect(-v, n);
        float glint = pow(max(dot(mirrored, -sunTravel), 0.0), max(specularHardness, 1.0) * 4.0);
        color += specularCoefficient * glint * lightColor.rgb * lightColor.a;
    }

    outPosition = vec4(worldPosition, 1.0);
    outDiffuse = vec4(color, ambientCoefficient);
    outSpecular = vec4(vec3(specularCoefficient), clamp(specularHardness / 255.0, 0.0, 1.0));
    // A zero normal with position w = 1 tells the light passes to show the colour as it is.
    outNormal = vec4(vec3(0.0), diffuseCoefficient);
}
