/*
 * Prints elapsed milliseconds as the difference of two GLFW timer readings, so GLFW must stay
 * initialised from the first to the second.
 */
#include "base/TimingLine.h"

#include <GLFW/glfw3.h>

#include <iostream>

double timingStart()
{
    return glfwGetTime();
}

void writeTimingLine(const char* operation, double start)
{
    std::cout << operation << (glfwGetTime() - start) * 1000.0 << " ms " << std::endl;
}

void writeTimingLine(const char* operation, bool reflectionMode, double start)
{
    std::cout << operation << reflectionMode << " | " << (glfwGetTime() - start) * 1000.0 << " ms " << std::endl;
}
