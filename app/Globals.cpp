/*
 * Defines the shared values; both sizes stay 0 until a Scene is built.
 */
#include "app/Globals.h"

uint32_t screenWidth = 0;
uint32_t screenHeight = 0;
float waterHeight = 1.0f;
bool matrixMode = false;
