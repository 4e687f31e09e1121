#version 420 core
// The glyph's coverage (the atlas's red channel) becomes the opacity of the text colour.

uniform sampler2D GlyphTexture;
uniform vec3 color;

in vec2 texCoord;

out vec4 fragColor;

void main()
{
    fragColor = vec4(color, texture(GlyphTexture, texCoord).r);
}
