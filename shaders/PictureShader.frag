#version 420 core
// The finished frame, unchanged: outside the room this is how every frame reaches the window.
// Opaque whatever the image's alpha, since blending may still be on.

in vec2 canvasUv;

uniform sampler2D diffuseTexture;

out vec4 color;

void main()
{
    color = vec4(texture(diffuseTexture, canvasUv).rgb, 1.0);
}
