/*
 * Builds a framebuffer from an RGBA8 texture and a depth-stencil renderbuffer that live as long as
 * the object. A test calls bindAndClear(), draws, then calls read(), which gets its pixels through
 * readFramebuffer(). The GL context must be current for all of this, destruction included.
 */
#include "tests/support/OffscreenTarget.h"

#include "tests/support/Readback.h"

#include <epoxy/gl.h>

OffscreenTarget::OffscreenTarget(int w, int h) : width(w), height(h)
{
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level and the default minifying filter wants mipmaps, so without
    // this it would be incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

OffscreenTarget::~OffscreenTarget()
{
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &depth);
    glDeleteTextures(1, &color);
}

void OffscreenTarget::bindAndClear(float r, float g, float b, float a)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Image OffscreenTarget::read() const
{
    // Only the read binding moves, so the draw binding from bindAndClear() survives; afterwards
    // reads come from the window again.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    Image image = readFramebuffer(0, 0, width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
}
