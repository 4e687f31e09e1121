#pragma once
// The cheapest full-screen pass: per pixel one texel fetched from a texture of the frame's
// size and one written to another, over the two triangles of every screen-space pass. The film
// benchmark times it at each size and gives the passes in units of it: how far each is from the
// least this machine pays to touch every pixel once.
#include "gl/FBO.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/VAO.h"

#include <string>

class TrivialPass {
public:
    // The program from "shaderBase" + ".vert" and ".frag"; RGBA8 source and target.
    TrivialPass(const std::string& shaderBase, int width, int height);

    bool valid() const { return program.valid; }
    // One pass into the target; leaves the window's framebuffer bound.
    void draw();
    // The median of `runs` passes, each closed by glFinish, in ms.
    double medianMs(int runs);

    ShaderProgram program;
    Texture source;
    Texture target;

private:
    // The screen quad's two triangles without its texture coordinates, which the pass has no use for.
    VAO quad;
    FBO fbo;
};
