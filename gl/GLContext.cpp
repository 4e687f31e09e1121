/*
 * Asks GLFW for the calling thread's context; null means none.
 */
#include "gl/GLContext.h"

#include <GLFW/glfw3.h>

bool glContextCurrent()
{
    return glfwGetCurrentContext() != nullptr;
}
