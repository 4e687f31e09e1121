#version 420 core
// A point light inside its volume: attenuated Lambert and Blinn-Phong read from the G-buffer
// at this pixel, faded to nothing at the volume's rim so that its edge never shows.

uniform sampler2D positionTexture;
uniform sampler2D diffuseTexture;
uniform sampler2D specularTexture;
uniform sampler2D normalTexture;

uniform vec3 attenuationFactors;
uniform vec3 lightColor;
uniform vec3 lightPosition;
uniform vec3 cameraPosition;
uniform uint screenWidth;
uniform uint screenHeight;
uniform bool shadowMode;

out vec4 total;

// The radius of the light volume (the unit sphere scaled by 7).
const float volumeRadius = 7.0;

void main()
{
    // The volume is a scene object, whose draw says whether this is the shadow view; the lights
    // never take part in it.
    if (shadowMode)
        discard;
    // Texel for texel, as the sun reads it: filtering would blend a surface's normal into the
    // unshaded sky and water beside it and light a rim around every silhouette.
    ivec2 texel = min(ivec2(gl_FragCoord.xy), ivec2(screenWidth, screenHeight) - 1);
    vec4 normalSample = texelFetch(normalTexture, texel, 0);
    // Sky and water take no point light (the water shows an image that is lit already).
    if (dot(normalSample.xyz, normalSample.xyz) < 0.01) {
        total = vec4(0.0);
        return;
    }
    vec3 position = texelFetch(positionTexture, texel, 0).xyz;
    vec4 albedo = texelFetch(diffuseTexture, texel, 0);
    vec4 specular = texelFetch(specularTexture, texel, 0);

    vec3 toLight = lightPosition - position;
    float distance = length(toLight);
    vec3 l = toLight / max(distance, 1e-4);
    vec3 n = normalize(normalSample.xyz);
    vec3 v = normalize(cameraPosition - position);
    vec3 h = normalize(l + v);

    // The factors apply to the distance in units of a third of the radius, so that a light
    // reaches across its whole volume instead of dying out within a couple of units.
    float d = distance * 3.0 / volumeRadius;
    float attenuation = 1.0 / (attenuationFactors.x + attenuationFactors.y * d + attenuationFactors.z * d * d);
    float rim = clamp(1.0 - distance / volumeRadius, 0.0, 1.0);
    attenuation *= rim * rim;

    float nDotL = max(dot(n, l), 0.0);
    vec3 diffuse = max(normalSample.w, 0.3) * nDotL * albedo.rgb;
    float exponent = max(specular.a * 255.0, 1.0) * 4.0;  // as the sun does
    vec3 highlight = nDotL > 0.0 ? 0.5 * specular.rgb * pow(max(dot(n, h), 0.0), exponent) : vec3(0.0);
    total = vec4((diffuse + highlight) * lightColor * attenuation * 2.0, 1.0);
}
