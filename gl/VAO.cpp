/*
 * Fills a GL vertex array from vectors and draws it. The addVBO overloads differ only in element
 * size and component count and meet in addBuffer, which uploads the data, ties it to the attribute
 * and records the buffer for the destructor. The first accepted array sets vertexCount, and a call
 * to setIndexVBO with data turns draw from plain to indexed. Construction, filling and drawing
 * need a current GL context.
 */
#include "gl/VAO.h"

#include "gl/GLContext.h"

#include <epoxy/gl.h>

#include <iostream>

VAO::VAO()
{
    glGenVertexArrays(1, &vao);
}

VAO::~VAO()
{
    // GL calls need a current context; without one the deletions are skipped and only the lists
    // are cleared.
    if (glContextCurrent()) {
        for (GLuint vbo : vbos)
            glDeleteBuffers(1, &vbo);
        if (indexVBO != 0)
            glDeleteBuffers(1, &indexVBO);
        glDeleteVertexArrays(1, &vao);
    }
    vbos.clear();
    attributeNames.clear();
}

void VAO::addVBO(uint32_t program, const std::string& attribute, const std::vector<vec2>& data, unsigned int usage)
{
    addBuffer(program, attribute, data.data(), data.size(), sizeof(vec2), 2, usage);
}

void VAO::addVBO(uint32_t program, const std::string& attribute, const std::vector<vec3>& data, unsigned int usage)
{
    addBuffer(program, attribute, data.data(), data.size(), sizeof(vec3), 3, usage);
}

void VAO::addVBO(uint32_t program, const std::string& attribute, const std::vector<vec4>& data, unsigned int usage)
{
    addBuffer(program, attribute, data.data(), data.size(), sizeof(vec4), 4, usage);
}

void VAO::addBuffer(uint32_t program, const std::string& attribute, const void* data, size_t count,
                    size_t elementSize, int components, unsigned int usage)
{
    const auto n = static_cast<int32_t>(count);
    // An empty array must stop here, because a vertexCount of 0 means that no array has been
    // accepted yet.
    if (n == 0) {
        std::cout << "No data to add VBO.\n";
        return;
    }
    // If the first array has 4 elements, a later one with 6 is refused before any GL buffer is
    // made.
    if (vertexCount == 0) {
        vertexCount = n;
    } else if (n != vertexCount) {
        std::cout << "Failure: Tried to bind VBOs with different buffer size.\n";
        return;
    }

    glBindVertexArray(vao);
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * elementSize), data, usage);

    const GLint location = glGetAttribLocation(program, attribute.c_str());
    if (location == -1)
        std::cout << "Attribute location of " + attribute + " not found.\n";
    // With location -1 GL rejects both calls (GL_INVALID_VALUE) and no attribute is enabled.
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    // Records the buffer now bound to GL_ARRAY_BUFFER, so that binding must come first. Stride 0
    // means tightly packed floats: 12 bytes per vertex for three components.
    glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, 0, nullptr);

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Kept even when the attribute was not found, so the destructor still frees the buffer.
    vbos.push_back(vbo);
    attributeNames.push_back(attribute);
}

void VAO::setIndexVBO(const std::vector<uint32_t>& indices)
{
    // Empty input leaves an earlier index buffer and its count in use.
    if (indices.empty()) {
        std::cout << "No data to add Index-VBO.\n";
        return;
    }
    if (indexVBO != 0)
        glDeleteBuffers(1, &indexVBO);

    glBindVertexArray(vao);
    glGenBuffers(1, &indexVBO);
    // This binding is part of the vertex array's state, so `vao` has to be bound already.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexVBO);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // Unbind the array first so that it keeps its index binding.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    indexCount = static_cast<int32_t>(indices.size());
}

void VAO::drawFirst(unsigned int mode, int32_t vertices) const
{
    glBindVertexArray(vao);
    // Nothing compares `vertices` with vertexCount; the caller keeps it within the uploaded range.
    glDrawArrays(mode, 0, vertices);
    glBindVertexArray(0);
}

void VAO::draw(unsigned int mode) const
{
    glBindVertexArray(vao);
    if (indexVBO != 0)
        glDrawElements(mode, indexCount, GL_UNSIGNED_INT, nullptr);
    else
        glDrawArrays(mode, 0, vertexCount);
    glBindVertexArray(0);
}
