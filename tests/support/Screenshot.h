#pragma once
// What an X window shows, read from the X server as a person's screenshot would be: for tests
// that drive the running program and look at its picture.
#include "base/ImageWriter.h"

#include <string>

// RGB of the window with this id (as xdotool prints it); an empty image when it cannot be read.
Image grabWindow(const std::string& windowId);
