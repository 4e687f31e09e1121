#pragma once
// The full-screen rectangle of every screen-space pass. Each pass builds its own, because
// the attribute locations belong to the program that draws it.
#include "gl/VAO.h"

class ShaderProgram;

class ScreenQuad : public VAO {
public:
    explicit ScreenQuad(const ShaderProgram& program);
};
