#pragma once
// One linked program built from two to five stage files that share a base path. Built once
// at start-up through the ShaderRegistry; made current with use(), given uniforms by name.
#include "base/math/Math.h"

#include <cstdint>
#include <string>

// Program activations in the current frame, for the statistics overlay.
extern int32_t shaderSwitchCount;

// Tag of the constructor that copies a program's record without taking over its GL objects.
struct ShareGLObjects {};

class ShaderProgram {
public:
    // Reads, compiles and links "basePath" + ".vert" ... ".frag"; reports failures and
    // leaves the program invalid instead of throwing.
    ShaderProgram(const std::string& basePath, const std::string& name, bool hasGeometry,
                  bool hasTessControl, bool hasTessEvaluation, bool transformFeedback);
    // A second record of a built program: the same GL program and stages with its own
    // missing-uniform report. The original keeps ownership; destroying the copy deletes nothing.
    ShaderProgram(const ShaderProgram& source, ShareGLObjects);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Counts the switch and makes the program current.
    void use();

    // Each looks the location up anew and sets it on the current program.
    void setUniform(const std::string& uniform, uint32_t value);
    void setUniform(const std::string& uniform, bool value);
    void setUniform(const std::string& uniform, const float& value);
    void setUniform(const std::string& uniform, const vec2& value);
    void setUniform(const std::string& uniform, const vec3& value);
    void setUniform(const std::string& uniform, const vec4& value);
    void setUniform(const std::string& uniform, const mat4& value);

    bool valid = false;
    bool hasGeometry;
    bool hasTessControl;
    bool hasTessEvaluation;
    bool transformFeedback;
    uint32_t vertexShader = 0;
    uint32_t fragmentShader = 0;
    uint32_t geometryShader = 0;
    uint32_t tessControlShader = 0;
    uint32_t tessEvaluationShader = 0;
    uint32_t program = 0;
    std::string name;
    bool reportMissingUniforms = true;

private:
    // False for a shared record, whose GL objects belong to the program it was copied from.
    bool ownsGLObjects = true;
    bool build(const std::string& basePath);
    void link();
    // The uniform's location, or -1 after reporting the first miss of this program.
    int location(const std::string& uniform);
};

// Compiles one stage; returns the shader name, also after a failed compile (0 only when no
// shader object could be created).
uint32_t compileStage(const std::string& source, unsigned int type);
