#version 420 core
// Expands the world-space point into a quad of "scale" (width, height) centred on it.
// Lights (fires, glows) face the camera fully, so they keep their size seen from above too;
// sun-lit scenery (the horizon strip, which uses the light intensity) turns only about the
// vertical axis and stays upright, so its lower edge stays on the water. Either way the quad's
// horizontal edges stay level: no roll.

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 viewProjectionMatrix;
uniform vec3 gCameraPos;
uniform vec2 scale;
uniform bool useLightIntensity;
uniform float waterHeight;

out vec2 texCoord;
out vec3 worldPosition;
// Scenery seen from well above its top fades out (see the fragment stage).
flat out float sceneryOpacity;

const vec3 worldUp = vec3(0.0, 1.0, 0.0);
// Angles (as rises over runs) above the scenery's top over which it fades out.
const float SCENERY_FADE_FROM = 0.01;
const float SCENERY_FADE_TO = 0.04;

void main()
{
    vec3 center = gl_in[0].gl_Position.xyz;
    vec3 toCamera = gCameraPos - center;

    // Seen from straight above or below, any horizontal axis will do.
    vec3 level = vec3(toCamera.x, 0.0, toCamera.z);
    vec3 right = dot(level, level) > 1e-8 ? normalize(cross(worldUp, level)) : vec3(1.0, 0.0, 0.0);
    vec3 up = worldUp;
    if (!useLightIntensity && dot(toCamera, toCamera) > 1e-8)
        up = normalize(cross(normalize(toCamera), right));

    // The horizon strip stands a fixed distance ahead with its foot on the water: from a camera
    // high above it, it would be a band of hills afloat in the middle of the lake, below the
    // sky's own horizon. Its opacity falls as the eye rises above its top, by angle.
    float overTop = (gCameraPos.y - center.y - 0.5 * scale.y) / max(length(level), 1e-3);
    bool onTheWater = center.y - 0.5 * scale.y <= waterHeight + 0.01;
    sceneryOpacity = 1.0;
    if (useLightIntensity && onTheWater)
        sceneryOpacity = 1.0 - smoothstep(SCENERY_FADE_FROM, SCENERY_FADE_TO, overTop);

    vec3 halfWidth = right * (0.5 * scale.x);
    vec3 halfHeight = up * (0.5 * scale.y);
    // Counter-clockwise as the camera sees it, so back-face culling keeps the quad; v = 0 at
    // the bottom, where a fire's base is.
    const vec2 corners[4] = vec2[4](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        vec2 c = corners[i];
        vec3 p = center + halfWidth * (2.0 * c.x - 1.0) + halfHeight * (2.0 * c.y - 1.0);
        worldPosition = p;
        texCoord = c;
        gl_Position = viewProjectionMatrix * vec4(p, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
