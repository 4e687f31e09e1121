#pragma once
// Owns one OpenGL object name for the small wrappers (sampler, query): move-only, and handed to
// `destroy` on release unless it is 0 or the context is already gone.
#include "gl/GLContext.h"

#include <cstdint>
#include <utility>

template <void (*destroy)(uint32_t)>
class GLName {
public:
    GLName() = default;
    explicit GLName(uint32_t name) : id(name) {}
    ~GLName() { release(); }
    GLName(const GLName&) = delete;
    GLName& operator=(const GLName&) = delete;
    GLName(GLName&& other) noexcept : id(std::exchange(other.id, 0)) {}
    GLName& operator=(GLName&& other) noexcept
    {
        if (this != &other) {
            release();
            id = std::exchange(other.id, 0);
        }
        return *this;
    }

    uint32_t id = 0;

private:
    void release()
    {
        if (id != 0 && glContextCurrent())
            destroy(id);
        id = 0;
    }
};
