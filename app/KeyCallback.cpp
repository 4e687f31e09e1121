#include "app/KeyCallback.h"

void keyCallback(GLFWwindow*, int, int, int, int)
{
    // The debug key map is installed here; Escape and the flight keys are read as held keys.
}
