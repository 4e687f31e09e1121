#include "app/Manifest.h"

// The registrations of each phase, in table order, are added here as their loaders and
// generated files arrive.

void loadTextures()
{
}

void loadShaders()
{
}

void loadModels()
{
}
