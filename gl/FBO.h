#pragma once
// The base of every off-screen render target: one framebuffer object and the colour
// attachments a pass draws into. The attached textures belong to the derived class or owner.
#include <cstdint>
#include <vector>

class Texture;

// Attaches the 2D texture at the attachment of the bound framebuffer, with the texture bound on
// its own unit meanwhile and unbound after.
void attachTexture(unsigned int attachment, const Texture& texture);
// Binds the window's framebuffer for drawing and reading.
void bindDefaultFramebuffer();

class FBO {
public:
    FBO(int32_t width, int32_t height);
    virtual ~FBO();
    FBO(const FBO&) = delete;
    FBO& operator=(const FBO&) = delete;

    void addDrawBuffer(unsigned int attachment);
    // Copies the attachment to the window at 1:1, clearing the window first.
    void blitToScreen(unsigned int attachment);
    // Scales colour attachment 0 onto a 1000 x 1000 square at the window's lower left.
    void blitPreview();

    int32_t height;
    int32_t width;
    uint32_t framebuffer = 0;
    std::vector<unsigned int> drawBuffers;
};
