#pragma once
// One linked program built from two to five stage files that share a base path. Built at
// start-up through the ShaderRegistry; made current with use(), given uniforms by name. An edit
// build may rebuild it in place between frames: its users keep the same object.
#include "base/math/Math.h"

#include <cstdint>
#include <string>
#include <vector>

// Program activations in the current frame, for the statistics overlay.
extern int32_t shaderSwitchCount;

// Tag of the constructor that copies a program's record without taking over its GL objects.
struct ShareGLObjects {};

// What a rebuild came to. Nothing is printed: the caller shows the message.
struct RebuildResult {
    enum class Outcome { Rebuilt, Failed, Refused };
    Outcome outcome;
    // Empty when rebuilt. Failed: the missing file, or each failed stage's compile log under
    // its file's name, or the link log under the base path. Refused: why the new program
    // cannot stand in for the old one.
    std::string message;
};

class ShaderProgram {
public:
    // Reads, compiles and links "basePath" + ".vert" ... ".frag"; reports failures and
    // leaves the program invalid instead of throwing.
    ShaderProgram(const std::string& basePath, const std::string& name, bool hasGeometry,
                  bool hasTessControl, bool hasTessEvaluation, bool transformFeedback);
    // A second record of a built program: the same GL program and stages with its own
    // missing-uniform report. The original keeps ownership; destroying the copy deletes nothing.
    // After the original is rebuilt, the copy's next use() takes the new GL objects and starts
    // its report afresh; so the original must outlive it (its GL objects already must).
    ShaderProgram(const ShaderProgram& source, ShareGLObjects);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Counts the switch and makes the program current.
    void use();

    // Compiles and links the stage files anew, from basePath or from the same file names under
    // another base path, into this object. Rebuilt: the new GL program and stages replace the
    // old ones, which are deleted, the program is valid and its missing-uniform report starts
    // afresh. Failed or refused: the old program stays as it was and whatever was made for
    // the new one is deleted; no GL error is left pending. Refused when the old program never
    // linked, when an attribute location would change (vertex arrays cached them) or when the
    // captured transform feedback record would change. Only for the owning record.
    RebuildResult rebuild();
    RebuildResult rebuild(const std::string& fromBasePath);

    // The stage files it is built from at start-up, in stage order ("basePath.vert" first).
    std::vector<std::string> stageFiles() const;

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
    // As given at start-up; a rebuild from elsewhere leaves it.
    std::string basePath;
    bool reportMissingUniforms = true;
    // Successful rebuilds so far; shared records compare it with the last one they took.
    uint32_t rebuildCount = 0;

private:
    // False for a shared record, whose GL objects belong to the program it was copied from.
    bool ownsGLObjects = true;
    // For a shared record: the program it was copied from, and that one's rebuildCount then.
    const ShaderProgram* sharedFrom = nullptr;
    uint32_t sharedRebuildCount = 0;
    bool build(const std::string& basePath);
    void link();
    // The field of the stage of that GL type.
    uint32_t& stageShader(unsigned int type);
    void deleteGLObjects();
    // The uniform's location, or -1 after reporting the first miss of this program.
    int location(const std::string& uniform);
};

// Compiles one stage; returns the shader name, also after a failed compile (0 only when no
// shader object could be created).
uint32_t compileStage(const std::string& source, unsigned int type);
