/*
 * Reports OpenGL errors as text and decides at start-up whether the driver is good enough.
 * checkCurrentContext supplies the real extension query to checkOpenGL, which takes it as a
 * function so that the decision itself needs no context. The two optional-extension flags are
 * filled in there and stay false until a check has passed.
 */
#include "base/GLCheck.h"

#include <epoxy/gl.h>
#include <iostream>

bool debugOutputSupported = false;
bool anisotropicFilterSupported = false;

const char* glErrorText(unsigned int error)
{
    switch (error) {
    case GL_INVALID_ENUM: return "GL: enum argument out of range.";
    case GL_INVALID_VALUE: return "GL: Numeric argument out of range.";
    case GL_INVALID_OPERATION: return "GL: Operation illegal in current state.";
    case GL_OUT_OF_MEMORY: return "GL: Not enough memory left to execute command.";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL: Framebuffer object is not complete.";
    default: return "GL: Unknown error.";
    }
}

void checkGLError()
{
    // glGetError clears the flag it returns, so a second pending error waits for the next call.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::cerr << glErrorText(error) << "\n";
}

bool checkOpenGL(int major, int minor, bool (*hasExtension)(const char* name))
{
    // 3.3 and 4.1 are refused; 4.2 and 5.0 pass, since minor counts only when major is 4.
    if (major < 4 || (major == 4 && minor < 2)) {
        std::cerr << "Error: OpenGL version 4.2 not supported.\n"
                  << "       Your version is " << major << "." << minor << ".\n"
                  << "       Try updating your graphics driver.\n";
        return false;
    }
    if (!hasExtension("GL_ARB_gpu_shader5")) {
        std::cerr << "Error: OpenGL extension ARB_gpu_shader5 not supported.\n"
                  << "       Try updating your graphics driver.\n";
        return false;
    }
    debugOutputSupported = hasExtension("GL_ARB_debug_output");
    anisotropicFilterSupported = hasExtension("GL_EXT_texture_filter_anisotropic");
    return true;
}

bool checkCurrentContext(int major, int minor)
{
    // libepoxy resolves every entry point on first use; what is left to check is the driver.
    return checkOpenGL(major, minor, [](const char* name) { return epoxy_has_gl_extension(name); });
}
