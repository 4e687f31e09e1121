/*
 * Decides whether a newly linked program can replace a current one, by querying both through GL
 * and comparing the answers. Each public function returns an empty string for "no objection" or a
 * sentence naming the first difference found, and changes nothing in either program. Attributes
 * are compared by name, since their enumeration order carries no meaning, while captured varyings
 * are compared by index, since their order fixes the layout of the record. Both programs must have
 * linked, or there is no interface to query.
 */
#include "gl/ProgramInterface.h"

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Variable {
    std::string name;
    GLenum type;
    GLint size;
};

// How the messages name a GLSL type; the rest by their GL code.
std::string typeName(GLenum type)
{
    static const std::map<GLenum, const char*> names = {
        {GL_FLOAT, "float"},       {GL_FLOAT_VEC2, "vec2"},        {GL_FLOAT_VEC3, "vec3"},
        {GL_FLOAT_VEC4, "vec4"},   {GL_INT, "int"},                {GL_INT_VEC2, "ivec2"},
        {GL_INT_VEC3, "ivec3"},    {GL_INT_VEC4, "ivec4"},         {GL_UNSIGNED_INT, "uint"},
        {GL_UNSIGNED_INT_VEC2, "uvec2"}, {GL_UNSIGNED_INT_VEC3, "uvec3"}, {GL_UNSIGNED_INT_VEC4, "uvec4"},
        {GL_FLOAT_MAT2, "mat2"},   {GL_FLOAT_MAT3, "mat3"},        {GL_FLOAT_MAT4, "mat4"},
    };
    const auto found = names.find(type);
    return found != names.end() ? found->second : "type " + std::to_string(type);
}

std::string declared(const Variable& v)
{
    // A size of 1 means a plain variable, so a vec3 of size 1 reads "vec3" and one of size 4 reads
    // "vec3[4]".
    return typeName(v.type) + (v.size > 1 ? "[" + std::to_string(v.size) + "]" : "");
}

// The active attributes by name, with their locations.
std::map<std::string, GLint> attributeLocations(GLuint program)
{
    GLint count = 0, maxLength = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    // The extra element keeps the buffer non-empty when the program has no attributes and the
    // reported maximum length is 0.
    std::vector<GLchar> text(static_cast<size_t>(maxLength) + 1);
    std::map<std::string, GLint> locations;
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, static_cast<GLuint>(i), static_cast<GLsizei>(text.size()), &length, &size, &type,
                          text.data());
        const std::string name(text.data(), static_cast<size_t>(length));
        // Built-ins such as gl_VertexID can be listed as active but have no location, so keeping
        // them would put -1 in the map.
        if (name.compare(0, 3, "gl_") != 0)
            locations[name] = glGetAttribLocation(program, name.c_str());
    }
    return locations;
}

std::vector<Variable> capturedVaryings(GLuint program)
{
    GLint count = 0, maxLength = 0;
    glGetProgramiv(program, GL_TRANSFORM_FEEDBACK_VARYINGS, &count);
    glGetProgramiv(program, GL_TRANSFORM_FEEDBACK_VARYING_MAX_LENGTH, &maxLength);
    std::vector<GLchar> text(static_cast<size_t>(maxLength) + 1);
    std::vector<Variable> varyings;
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0, size = 0;
        GLenum type = 0;
        glGetTransformFeedbackVarying(program, static_cast<GLuint>(i), static_cast<GLsizei>(text.size()), &length,
                                      &size, &type, text.data());
        varyings.push_back({std::string(text.data(), static_cast<size_t>(length)), type, size});
    }
    return varyings;
}

GLint bufferMode(GLuint program)
{
    GLint mode = 0;
    glGetProgramiv(program, GL_TRANSFORM_FEEDBACK_BUFFER_MODE, &mode);
    return mode;
}

} // namespace

std::string attributeLocationChange(uint32_t current, uint32_t next)
{
    const std::map<std::string, GLint> before = attributeLocations(current);
    // The old map turned round, from location to name, to find who held a slot that a new
    // attribute now takes.
    std::map<GLint, std::string> meaning;
    for (const auto& [name, location] : before)
        meaning[location] = name;
    for (const auto& [name, location] : attributeLocations(next)) {
        const auto was = before.find(name);
        // An attribute missing from the next program passes unnoticed: its array stays enabled but
        // is not read.
        if (was != before.end() && was->second != location)
            return "attribute " + name + " would move from location " + std::to_string(was->second) + " to " +
                   std::to_string(location);
        const auto holder = meaning.find(location);
        // With position at 0 and uv at 1 before, a next program with position at 0 and a new
        // normal at 1 is rejected, because normal would be fed the uv data. A new attribute at a
        // free location is accepted.
        if (was == before.end() && holder != meaning.end())
            return "attribute " + name + " would read location " + std::to_string(location) + ", which is " +
                   holder->second + "'s";
    }
    return {};
}

std::string capturedVaryingsChange(uint32_t current, uint32_t next)
{
    const std::vector<Variable> before = capturedVaryings(current);
    const std::vector<Variable> after = capturedVaryings(next);
    // Checked first so that the loop can index both lists by the same i.
    if (before.size() != after.size())
        return "the captured record would have " + std::to_string(after.size()) + " varyings instead of " +
               std::to_string(before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i].name != after[i].name)
            return "captured varying " + std::to_string(i) + " would be " + after[i].name + " instead of " +
                   before[i].name;
        if (before[i].type != after[i].type || before[i].size != after[i].size)
            return "captured varying " + before[i].name + " would change from " + declared(before[i]) + " to " +
                   declared(after[i]);
    }
    // With nothing captured the buffer mode has no effect, so a difference there is no reason to
    // reject.
    if (!before.empty() && bufferMode(current) != bufferMode(next))
        return "the captured record would change its buffer mode";
    return {};
}
