#pragma once
// A vertex array with one buffer per named attribute (all of one element count) and an
// optional 32-bit index buffer. Uploaded once, attribute by attribute, then drawn.
#include "base/math/Math.h"

#include <cstdint>
#include <string>
#include <vector>

class VAO {
public:
    VAO();
    virtual ~VAO();
    VAO(const VAO&) = delete;
    VAO& operator=(const VAO&) = delete;

    // One buffer for the attribute of the program (a GL program name); the first array
    // fixes vertexCount, later arrays must match it.
    void addVBO(uint32_t program, const std::string& attribute, const std::vector<vec2>& data, unsigned int usage);
    void addVBO(uint32_t program, const std::string& attribute, const std::vector<vec3>& data, unsigned int usage);
    void addVBO(uint32_t program, const std::string& attribute, const std::vector<vec4>& data, unsigned int usage);
    // Replaces any previous index buffer.
    void setIndexVBO(const std::vector<uint32_t>& indices);
    // Indexed when there is an index buffer, otherwise over vertexCount vertices.
    void draw(unsigned int mode) const;
    // The first `vertices` vertices only (no index buffer).
    void drawFirst(unsigned int mode, int32_t vertices) const;

    uint32_t vao = 0;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    std::vector<uint32_t> vbos;
    std::vector<std::string> attributeNames;
    uint32_t indexVBO = 0;

private:
    void addBuffer(uint32_t program, const std::string& attribute, const void* data, size_t count,
                   size_t elementSize, int components, unsigned int usage);
};
