#pragma once
// A floating-point RGBA picture for the texture generators: shapes are painted onto it with
// anti-aliased edges and blended "over" what is there, and the result is quantised to bytes
// once at the end. Coordinates are pixels, y down as in the written picture; pixel (x, y)
// is sampled at its centre (x + 0.5, y + 0.5).
#include "base/ImageWriter.h"

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <vector>

// Half-open pixel rectangle [x0, x1) x [y0, y1).
struct PixelRect {
    int x0, y0, x1, y1;
};

class Canvas {
public:
    Canvas(int width, int height, glm::vec4 clear = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));

    int width() const { return w; }
    int height() const { return h; }
    PixelRect all() const { return {0, 0, w, h}; }
    glm::vec4& at(int x, int y) { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
    const glm::vec4& at(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }

    // Porter-Duff "over" with a straight (not premultiplied) colour.
    void blend(int x, int y, glm::vec3 colour, float alpha);

    // Paints `colour` where sdf(p) < 0; the edge is `softness` pixels wide (1 is plain
    // anti-aliasing, more gives a blur, as for shadows and glows). Only `area` is visited.
    template <typename Sdf>
    void fill(const Sdf& sdf, glm::vec3 colour, float opacity, PixelRect area, float softness = 1.0f)
    {
        shade(area, [&](glm::vec2 p) {
            const float d = sdf(p);
            return glm::vec4(colour, opacity * glm::clamp(0.5f - d / softness, 0.0f, 1.0f));
        });
    }
    template <typename Sdf>
    void fill(const Sdf& sdf, glm::vec3 colour, float opacity = 1.0f)
    {
        fill(sdf, colour, opacity, all());
    }

    // Blends shader(p) -> (rgb, alpha) over every pixel of `area`: for gradients, noise and
    // lighting that vary across a shape.
    template <typename Shader>
    void shade(PixelRect area, const Shader& shader)
    {
        const PixelRect r = clip(area);
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                const glm::vec4 c = shader(glm::vec2(float(x) + 0.5f, float(y) + 0.5f));
                if (c.a > 0.0f)
                    blend(x, y, glm::vec3(c), c.a);
            }
    }

    // 1 grey (the mean of RGB), 3 RGB or 4 RGBA; each value is clamped to [0, 1] and rounded.
    Image toImage(int channels) const;

private:
    PixelRect clip(PixelRect r) const
    {
        return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, w), std::min(r.y1, h)};
    }

    int w;
    int h;
    std::vector<glm::vec4> pixels;
};
