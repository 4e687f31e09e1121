#version 420 core
// The finished frame: outside the room this is how every frame reaches the window. Unchanged
// but for "brightness", below 1 only while the film rises out of the dark at its start. Opaque
// whatever the image's alpha, since blending may still be on.

in vec2 canvasUv;

uniform sampler2D diffuseTexture;
uniform float brightness;

out vec4 color;

void main()
{
    color = vec4(texture(diffuseTexture, canvasUv).rgb * brightness, 1.0);
}
