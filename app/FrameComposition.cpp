#include "app/FrameComposition.h"

#include <epoxy/gl.h>

void FrameComposition::create(int width, int height)
{
    windowWidth = width;
    windowHeight = height;
}

void FrameComposition::frame(float)
{
    // Until the scene is assembled the window shows the night sky the film opens with.
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0.01f, 0.012f, 0.03f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void FrameComposition::overlay(int)
{
}
