/*
 * Wraps one framebuffer object whose name is generated on construction and deleted only while a
 * context is current. Both blits bind it for reading alone and draw into whatever framebuffer is
 * bound for drawing, so the window's must be bound there beforehand; afterwards both bindings
 * point at the window.
 */
#include "gl/FBO.h"

#include "gl/GLContext.h"
#include "gl/Texture.h"

#include <epoxy/gl.h>

FBO::FBO(int32_t w, int32_t h) : height(h), width(w)
{
    glGenFramebuffers(1, &framebuffer);
}

FBO::~FBO()
{
    if (glContextCurrent())
        glDeleteFramebuffers(1, &framebuffer);
}

void FBO::addDrawBuffer(unsigned int attachment)
{
    // Only records the attachment; it takes effect when a derived class hands the list to
    // glDrawBuffers.
    drawBuffers.push_back(attachment);
}

void FBO::blitToScreen(unsigned int attachment)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(attachment);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void FBO::blitPreview()
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, 1000, 1000, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void attachTexture(unsigned int attachment, const Texture& texture)
{
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(texture.unit));
    glBindTexture(GL_TEXTURE_2D, texture.id);
    // Goes to the framebuffer bound at this moment, so the owner must bind its own first.
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture.id, 0);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(texture.unit));
    glBindTexture(GL_TEXTURE_2D, 0);
}

void bindDefaultFramebuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}
