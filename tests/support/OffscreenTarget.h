#pragma once
// A small RGBA8 colour target with depth that GL tests draw into and read back from, so
// that nothing depends on the hidden window's own framebuffer.
#include "base/ImageWriter.h"

class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Binds the target, sets the viewport to it and clears it to the colour.
    void bindAndClear(float r, float g, float b, float a);
    // RGBA, top row first.
    Image read() const;

    int width;
    int height;
    unsigned int framebuffer = 0;
    unsigned int color = 0;
    unsigned int depth = 0;
};
