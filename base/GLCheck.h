#pragma once
// The one OpenGL error report every phase and every frame ends with, and the start-up check
// of the driver's version and extensions.

// Reads one pending GL error and writes its fixed text to the error stream; does not drain.
void checkGLError();

// Texts of checkGLError, by GL error code.
const char* glErrorText(unsigned int error);

// Whether the driver offers these optional extensions; recorded by checkOpenGL.
extern bool debugOutputSupported;
extern bool anisotropicFilterSupported;

// Checks the context version and the required extension, printing the failure lines to the
// error stream; records the optional extensions. hasExtension answers for the current context.
bool checkOpenGL(int major, int minor, bool (*hasExtension)(const char* name));

// checkOpenGL for the current context, asking the driver.
bool checkCurrentContext(int major, int minor);
