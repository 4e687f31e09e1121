/*
 * Stores colours unpremultiplied between blends, so a partly transparent pixel keeps its full
 * colour and toImage() can copy the channels out without dividing by alpha.
 */
#include "content/shared/Canvas.h"

#include <cassert>
#include <cmath>

namespace {

uint8_t toByte(float v)
{
    return uint8_t(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

Canvas::Canvas(int width, int height, glm::vec4 clear)
    : w(width), h(height), pixels(size_t(width) * size_t(height), clear)
{
    assert(width > 0 && height > 0 && "Canvas: empty size");
}

void Canvas::blend(int x, int y, glm::vec3 colour, float alpha)
{
    glm::vec4& d = at(x, y);
    alpha = glm::clamp(alpha, 0.0f, 1.0f);
    const float outAlpha = alpha + d.a * (1.0f - alpha);
    // Nothing covers the pixel, so there is no colour to recover and the division below would be
    // by zero.
    if (outAlpha <= 0.0f) {
        d = glm::vec4(0.0f);
        return;
    }
    // Half-opaque white over half-opaque black gives alpha 0.75 and grey 0.5 / 0.75, about 0.67.
    const glm::vec3 rgb = (colour * alpha + glm::vec3(d) * d.a * (1.0f - alpha)) / outAlpha;
    d = glm::vec4(rgb, outAlpha);
}

Image Canvas::toImage(int channels) const
{
    assert((channels == 1 || channels == 3 || channels == 4) && "Canvas::toImage(): unsupported channel count");
    Image image(w, h, channels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const glm::vec4& c = at(x, y);
            uint8_t* out = image.at(x, y);
            if (channels == 1) {
                out[0] = toByte((c.r + c.g + c.b) / 3.0f);
                // A one-channel pixel has only out[0]; going on would write into its neighbours.
                continue;
            }
            out[0] = toByte(c.r);
            out[1] = toByte(c.g);
            out[2] = toByte(c.b);
            if (channels == 4)
                out[3] = toByte(c.a);
        }
    return image;
}
