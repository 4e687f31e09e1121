#version 420 core
// Expands a character's point into a quad of charSize pixels whose top-left corner is the
// point, textured with the character's atlas cell. The atlas is 16 x 16 cells; each cell holds
// its glyph bottom-up with the glyph's top row in the cell's last row, so the quad's top edge
// reads the cell's upper texture edge.

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 projectionMatrix;
uniform float charSize;

flat in uint cellIndex[];

out vec2 texCoord;

const float cellsPerRow = 16.0;

void main()
{
    vec2 topLeft = gl_in[0].gl_Position.xy;
    vec2 cell = vec2(float(cellIndex[0] % 16u), float(cellIndex[0] / 16u));
    // Drawn with face culling off, so the winding does not matter.
    const vec2 corners[4] = vec2[4](vec2(0.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 0.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        vec2 c = corners[i];
        texCoord = (cell + vec2(c.x, 1.0 - c.y)) / cellsPerRow;
        gl_Position = projectionMatrix * vec4(topLeft + c * charSize, 0.0, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
