#version 420 core
// One point per character: the top-left corner of its glyph in window pixels (y down) and the
// glyph's cell in the atlas. The geometry stage builds the quad.

in vec2 position;
in uint charIndex;

flat out uint cellIndex;

void main()
{
    gl_Position = vec4(position, 0.0, 1.0);
    cellIndex = charIndex;
}
