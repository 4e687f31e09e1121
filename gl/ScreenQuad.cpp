/*
 * Uploads the corners at -1 and 1 with uvs from 0 to 1; the two indexed triangles share the
 * diagonal 0-1.
 */
#include "gl/ScreenQuad.h"

#include "gl/ShaderProgram.h"

#include <epoxy/gl.h>

ScreenQuad::ScreenQuad(const ShaderProgram& program)
{
    const std::vector<vec3> positions = {{-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}};
    const std::vector<vec2> uvs = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
    addVBO(program.program, "position", positions, GL_STATIC_DRAW);
    addVBO(program.program, "uv", uvs, GL_STATIC_DRAW);
    setIndexVBO({0, 1, 2, 0, 3, 1});
}
