/*
 * Fetches a window's pixels from the X server that DISPLAY names and unpacks each into three bytes
 * with the colour masks of the fetched image. With no display or an id of 0 the returned image
 * stays empty.
 */
#include "tests/support/Screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace {

// The 8-bit value of one colour channel of a TrueColor pixel.
uint8_t channel(unsigned long pixel, unsigned long mask)
{
    // Without this the loop below would look for a set bit that does not exist.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1ul) == 0)
        ++shift;
    const unsigned long max = mask >> shift;
    // Dividing by the mask's own maximum makes a full channel 255 at other depths too: mask 0xf800
    // gives shift 11 and max 31, so a value of 15 becomes 15 * 255 / 31 = 123.
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255ul / max);
}

} // namespace

Image grabWindow(const std::string& windowId)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    // Base 0 takes decimal ids as well as 0x ones; empty text parses to 0, which the check below
    // turns away.
    const Window window = static_cast<Window>(std::strtoul(windowId.c_str(), nullptr, 0));
    XWindowAttributes attributes;
    Image image;
    if (window != 0 && XGetWindowAttributes(display, window, &attributes) != 0) {
        XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                 static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (shot != nullptr) {
            image = Image(attributes.width, attributes.height, 3);
            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x) {
                    const unsigned long pixel = XGetPixel(shot, x, y);
                    uint8_t* p = image.at(x, y);
                    p[0] = channel(pixel, shot->red_mask);
                    p[1] = channel(pixel, shot->green_mask);
                    p[2] = channel(pixel, shot->blue_mask);
                }
            XDestroyImage(shot);
        }
    }
    XCloseDisplay(display);
    return image;
}
