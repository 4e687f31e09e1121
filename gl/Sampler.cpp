/*
 * Creates, binds and deletes GL sampler objects that filter linearly with one wrap mode on both
 * axes.
 */
#include "gl/Sampler.h"

#include <epoxy/gl.h>

void deleteSampler(uint32_t name)
{
    glDeleteSamplers(1, &name);
}

namespace {

GLuint linearSampler(unsigned int wrap)
{
    GLuint name = 0;
    glGenSamplers(1, &name);
    // A minifying filter that uses no mipmaps lets a texture with only level 0 be sampled as
    // complete.
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    return name;
}

} // namespace

Sampler::Sampler(unsigned int wrap) : sampler(linearSampler(wrap)) {}

void Sampler::bind(uint32_t unit) const
{
    glBindSampler(unit, sampler.id);
}

void Sampler::unbind(uint32_t unit)
{
    glBindSampler(unit, 0);
}
