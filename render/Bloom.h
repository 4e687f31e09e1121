#pragma once
// Makes the bright parts of the finished image glow: what lies above a brightness threshold,
// with the burning flocks and the fires drawn on top against the main view's depth, is blurred
// and added back onto the image. The frame composition runs it on the shown G-buffer's "total"
// target while `bloomEnabled` and presents `resultTexture` instead. When nothing reaches the
// bright image, the blur is left out and the image is copied as it is.
#include "gl/AnySamplesQuery.h"
#include "gl/FBO.h"
#include "gl/ScreenQuad.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "render/Blur.h"

#include <cstdint>
#include <memory>

class Camera;

// Whether the finished image goes through the bloom; on at start, toggled by a key.
extern bool bloomEnabled;

class Bloom {
public:
    // The window size, and the main G-buffer's depth texture, against which the glowing
    // objects are drawn (not owned).
    Bloom(uint32_t width, uint32_t height, Texture* depthTexture);
    Bloom(const Bloom&) = delete;
    Bloom& operator=(const Bloom&) = delete;

    // Runs the chain on the input with the camera; `resultTexture` holds the output and the
    // window's colour buffer has been cleared.
    void apply(const Texture& input, const Camera& camera);

    uint32_t width;
    uint32_t height;
    FBO fbo;
    std::unique_ptr<Blur> blur;
    ShaderProgram* thresholdProgram;
    // A copy of the registry's "AddShader" record, so that its missing "fac" is reported once
    // per bloom; it takes the program of a rebuilt "AddShader" on its next use.
    ShaderProgram addProgram;
    std::unique_ptr<Texture> brightTexture;
    std::unique_ptr<Texture> resultTexture;
    ScreenQuad thresholdQuad;
    ScreenQuad addQuad;
    float threshold;
    float addFactor;
    // Whether the threshold or a glowing object drew anything into the bright image.
    AnySamplesQuery brightQuery;
    // Reads the input for the copy when there is no glow.
    FBO copySource;

private:
    // The burning flocks and the visible fires, added over the thresholded image.
    void drawGlowingObjects(const Camera& camera);
    // The input into `resultTexture` unchanged, and a black blur: what the chain makes of an
    // empty bright image.
    void passThrough(const Texture& input);
};
