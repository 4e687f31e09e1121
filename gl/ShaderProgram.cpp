/*
 * Builds GL programs from stage files, replaces them in place and sets their uniforms. The
 * constructor reads all sources, compiles them into the stage fields and links; a failure is
 * printed and leaves valid false. rebuild() does the same work in a separate Candidate, returns
 * its messages instead of printing them, and swaps the new objects in only after the interface
 * checks pass. Shared records hold copies of the GL names and refresh them in use() by comparing
 * rebuild counts, so use() has to come before any setUniform().
 */
#include "gl/ShaderProgram.h"

#include "base/FileUtil.h"
#include "base/GLCheck.h"
#include "gl/GLContext.h"

#include "gl/ProgramInterface.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <cassert>
#include <iostream>
#include <vector>

int32_t shaderSwitchCount = 0;

namespace {

// Size of the log buffers in characters, terminator included; a longer driver log is cut off
// there.
constexpr GLsizei kInfoLogSize = 8096;

// Links a file extension to its GL stage. The constants below are referred to by pointer, which
// stays valid because they have static storage.
struct Stage {
    const char* extension;
    GLenum type;
    const char* label;  // how the missing-file line names the stage
};

// The order in which stages are looked for, read, compiled and attached.
constexpr Stage kVertex{".vert", GL_VERTEX_SHADER, "Vertex"};
constexpr Stage kGeometry{".geom", GL_GEOMETRY_SHADER, "Geometry"};
constexpr Stage kTessControl{".tcs", GL_TESS_CONTROL_SHADER, "Tessellation Control"};
constexpr Stage kTessEvaluation{".tes", GL_TESS_EVALUATION_SHADER, "Tessellation Evaluation"};
constexpr Stage kFragment{".frag", GL_FRAGMENT_SHADER, "Fragment"};

// The bird-state record, captured interleaved in this order.
const char* const kBirdStateVaryings[] = {"position1", "direction1", "timecurrent1", "speed1",
                                          "wingposition1", "curvepart1", "corridordirection1"};

const char* const kNoShaderObject = "Could not create shader object.";

// The single source of stage order: building, linking, rebuilding and stageFiles() all go through
// it, so index i means the same stage in each. Vertex and fragment are always present; geometry
// alone gives .vert, .geom, .frag.
std::vector<const Stage*> stageList(bool geometry, bool tessControl, bool tessEvaluation)
{
    std::vector<const Stage*> stages{&kVertex};
    if (geometry)
        stages.push_back(&kGeometry);
    if (tessControl)
        stages.push_back(&kTessControl);
    if (tessEvaluation)
        stages.push_back(&kTessEvaluation);
    stages.push_back(&kFragment);
    return stages;
}

std::string missingFileLine(const Stage& stage, const std::string& path)
{
    return std::string(stage.label) + " shader file " + path + " does not exist.";
}

std::string shaderLog(GLuint shader)
{
    std::vector<GLchar> log(kInfoLogSize);
    GLsizei length = 0;
    glGetShaderInfoLog(shader, kInfoLogSize, &length, log.data());
    // length leaves out the terminator, so an empty log becomes an empty string, which callers
    // test for.
    return std::string(log.data(), static_cast<size_t>(length));
}

std::string programLog(GLuint program)
{
    std::vector<GLchar> log(kInfoLogSize);
    GLsizei length = 0;
    glGetProgramInfoLog(program, kInfoLogSize, &length, log.data());
    return std::string(log.data(), static_cast<size_t>(length));
}

// The shader, compiled or not; 0 when no shader object could be created.
GLuint compileQuietly(const std::string& source, GLenum type)
{
    const GLuint shader = glCreateShader(type);
    if (shader == 0)
        return 0;
    const GLchar* text = source.data();
    // With an explicit length GL doesn't search the source for a terminating zero.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    return shader;
}

bool compiled(GLuint shader)
{
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

// Attaches the stages in order, names the captured record when there is one, and links.
bool attachAndLink(GLuint program, const std::vector<GLuint>& shaders, bool transformFeedback)
{
    for (GLuint shader : shaders)
        glAttachShader(program, shader);
    // The varyings to capture take effect at the next link, so they have to be named before
    // glLinkProgram. The 7 is the number of entries in kBirdStateVaryings and must change with
    // that list.
    if (transformFeedback)
        glTransformFeedbackVaryings(program, 7, kBirdStateVaryings, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

// One part of a failure message: the title, then the driver's log on lines of its own.
std::string logSection(const std::string& title, const std::string& log)
{
    std::string text = title + "\n" + log;
    // Keeps the sections of several failed stages on separate lines whether or not the driver ends
    // its log with a newline. text holds at least the newline after the title, so back() is valid.
    if (text.back() != '\n')
        text += '\n';
    return text;
}

// The GL objects of a rebuild until they replace the old ones; deleted if they never do.
struct Candidate {
    Candidate() = default;
    // A copy would delete the same GL names a second time.
    Candidate(const Candidate&) = delete;
    Candidate& operator=(const Candidate&) = delete;
    ~Candidate()
    {
        // Runs on every early return of rebuild(), so a failed or refused attempt cleans up
        // without code at each return. After handOver() there is nothing left for it to delete.
        if (program) {
            glDeleteProgram(program);
            program = 0;
        }
        for (GLuint shader : shaders)
            glDeleteShader(shader);
    }
    // Gives up the names without deleting them; to be called once the ShaderProgram fields hold
    // them.
    void handOver()
    {
        program = 0;
        shaders.clear();
    }

    std::vector<GLuint> shaders;  // in stage order
    GLuint program = 0;
};

} // namespace

uint32_t compileStage(const std::string& source, unsigned int type)
{
    const GLuint shader = compileQuietly(source, type);
    if (shader == 0) {
        std::cerr << kNoShaderObject << std::endl;
        return 0;
    }
    // A failed compile still returns its shader name, so the caller goes on and the error shows up
    // again as a failed link. Only 0 stops the build.
    if (!compiled(shader)) {
        std::cout << "Shader compilation failed." << std::endl;
        const std::string log = shaderLog(shader);
        if (!log.empty())
            std::cout << log << std::endl;
    }
    return shader;
}

ShaderProgram::ShaderProgram(const std::string& fromBasePath, const std::string& programName, bool geometry,
                             bool tessControl, bool tessEvaluation, bool feedback)
    : hasGeometry(geometry), hasTessControl(tessControl), hasTessEvaluation(tessEvaluation),
      transformFeedback(feedback), name(programName), basePath(fromBasePath)
{
    // build() also returns true when linking failed; link() signals that by leaving program at 0,
    // hence the second test.
    if (build(basePath) && program != 0) {
        valid = true;
        checkGLError();
    }
}

bool ShaderProgram::build(const std::string& from)
{
    const std::vector<const Stage*> stages = stageList(hasGeometry, hasTessControl, hasTessEvaluation);
    // Every source is read before any GL object exists, so a missing file leaves none behind.
    std::vector<std::string> sources;
    for (const Stage* s : stages) {
        const std::string path = from + s->extension;
        if (!fileExists(path)) {
            std::cerr << missingFileLine(*s, path) << std::endl;
            return false;
        }
        sources.push_back(readTextFile(path));
    }
    for (size_t i = 0; i < stages.size(); ++i) {
        // Stored before it is tested, so that the destructor finds and deletes the stages already
        // compiled when a later one stops the build.
        stageShader(stages[i]->type) = compileStage(sources[i], stages[i]->type);
        if (stageShader(stages[i]->type) == 0)
            return false;
    }
    link();
    return true;
}

void ShaderProgram::link()
{
    program = glCreateProgram();
    std::vector<GLuint> shaders;
    for (const Stage* s : stageList(hasGeometry, hasTessControl, hasTessEvaluation))
        shaders.push_back(stageShader(s->type));
    if (!attachAndLink(program, shaders, transformFeedback)) {
        std::cout << "Shader linking failed." << std::endl;
        const std::string log = programLog(program);
        if (!log.empty())
            std::cout << log << std::endl;
        // program goes back to 0 as the mark of a failed link, which the constructor and rebuild()
        // both test. The shaders stay in their fields until the destructor deletes them.
        glDeleteProgram(program);
        program = 0;
    }
    checkGLError();
}

RebuildResult ShaderProgram::rebuild()
{
    return rebuild(basePath);
}

RebuildResult ShaderProgram::rebuild(const std::string& from)
{
    // Rebuilding through a shared record would delete GL objects that its source still uses.
    assert(ownsGLObjects && "ShaderProgram::rebuild(): a shared record follows its source's rebuilds");
    using Outcome = RebuildResult::Outcome;
    // The interface checks need a linked program to compare with, and a program that failed to
    // link at start-up has none.
    if (program == 0)
        return {Outcome::Refused, name + " kept as it was: it never linked, so nothing built for it knows where its "
                                         "attributes are."};

    const std::vector<const Stage*> stages = stageList(hasGeometry, hasTessControl, hasTessEvaluation);
    // All files are read before any GL object is made, so a missing file ends the attempt with
    // nothing to delete.
    std::vector<std::string> sources;
    for (const Stage* s : stages) {
        const std::string path = from + s->extension;
        if (!fileExists(path))
            return {Outcome::Failed, missingFileLine(*s, path)};
        sources.push_back(readTextFile(path));
    }

    Candidate next;
    std::string failures;
    for (size_t i = 0; i < stages.size(); ++i) {
        const GLuint shader = compileQuietly(sources[i], stages[i]->type);
        if (shader == 0)
            return {Outcome::Failed, kNoShaderObject};
        next.shaders.push_back(shader);
        // Compile errors are gathered over all stages before giving up, so one attempt reports a
        // broken .vert and a broken .frag together.
        if (!compiled(shader))
            failures += logSection("Compiling " + from + stages[i]->extension + " failed:", shaderLog(shader));
    }
    if (!failures.empty())
        return {Outcome::Failed, failures};

    next.program = glCreateProgram();
    if (!attachAndLink(next.program, next.shaders, transformFeedback))
        return {Outcome::Failed, logSection("Linking " + from + " failed:", programLog(next.program))};

    // Asked only after a successful link, because locations and captured varyings are not settled
    // before it. The second check is skipped when the first already found a reason.
    std::string change = attributeLocationChange(program, next.program);
    if (change.empty())
        change = capturedVaryingsChange(program, next.program);
    if (!change.empty())
        return {Outcome::Refused, name + " kept as it was: " + change + "."};

    // From here on the attempt cannot be turned down, so the old objects may go. Deleting them any
    // earlier would lose the working program on a refusal.
    deleteGLObjects();
    vertexShader = geometryShader = tessControlShader = tessEvaluationShader = fragmentShader = 0;
    for (size_t i = 0; i < stages.size(); ++i)
        stageShader(stages[i]->type) = next.shaders[i];
    program = next.program;
    // Without this, next's destructor would delete the program and shaders just taken over.
    next.handOver();
    valid = true;
    reportMissingUniforms = true;
    // Tells shared records that their copied names are stale. Failed and refused attempts leave
    // the count alone, since the old objects still exist.
    ++rebuildCount;
    return {Outcome::Rebuilt, {}};
}

std::vector<std::string> ShaderProgram::stageFiles() const
{
    std::vector<std::string> files;
    for (const Stage* s : stageList(hasGeometry, hasTessControl, hasTessEvaluation))
        files.push_back(basePath + s->extension);
    return files;
}

// Returns a reference so that build() and rebuild() can assign through it. Any type not listed
// falls to the vertex field.
uint32_t& ShaderProgram::stageShader(unsigned int type)
{
    switch (type) {
    case GL_GEOMETRY_SHADER:
        return geometryShader;
    case GL_TESS_CONTROL_SHADER:
        return tessControlShader;
    case GL_TESS_EVALUATION_SHADER:
        return tessEvaluationShader;
    case GL_FRAGMENT_SHADER:
        return fragmentShader;
    default:
        return vertexShader;
    }
}

// A copy of a copy points straight at the owner: with A owning, B made from A and C from B, C
// follows A. Its count comes from B, though, because the names it copies are B's; if A was rebuilt
// since B last refreshed, the counts differ and C's first use() catches up.
ShaderProgram::ShaderProgram(const ShaderProgram& source, ShareGLObjects)
    : valid(source.valid), hasGeometry(source.hasGeometry), hasTessControl(source.hasTessControl),
      hasTessEvaluation(source.hasTessEvaluation), transformFeedback(source.transformFeedback),
      vertexShader(source.vertexShader), fragmentShader(source.fragmentShader), geometryShader(source.geometryShader),
      tessControlShader(source.tessControlShader), tessEvaluationShader(source.tessEvaluationShader),
      program(source.program), name(source.name), basePath(source.basePath),
      reportMissingUniforms(source.reportMissingUniforms), ownsGLObjects(false),
      sharedFrom(source.ownsGLObjects ? &source : source.sharedFrom),
      sharedRebuildCount(source.ownsGLObjects ? source.rebuildCount : source.sharedRebuildCount)
{
}

ShaderProgram::~ShaderProgram()
{
    // Without a current context GL calls are not allowed, which can be the case when a program
    // lives until the process exits, as those in the global registry do.
    if (!ownsGLObjects || !glContextCurrent())
        return;
    deleteGLObjects();
}

void ShaderProgram::deleteGLObjects()
{
    // GL ignores the name 0, so this also works for a program that never linked or lacks some
    // stages. Shaders still attached to a program are freed once that program is gone.
    glDeleteProgram(program);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    if (hasGeometry)
        glDeleteShader(geometryShader);
    if (hasTessControl)
        glDeleteShader(tessControlShader);
    if (hasTessEvaluation)
        glDeleteShader(tessEvaluationShader);
}

void ShaderProgram::use()
{
    // The has... flags and basePath are not refreshed because a rebuild never changes them.
    // sharedFrom is null for an owning record, which skips the whole step.
    if (sharedFrom && sharedFrom->rebuildCount != sharedRebuildCount) {
        // The source was rebuilt: its old GL objects are gone, and so are the misses reported for them.
        valid = sharedFrom->valid;
        vertexShader = sharedFrom->vertexShader;
        fragmentShader = sharedFrom->fragmentShader;
        geometryShader = sharedFrom->geometryShader;
        tessControlShader = sharedFrom->tessControlShader;
        tessEvaluationShader = sharedFrom->tessEvaluationShader;
        program = sharedFrom->program;
        reportMissingUniforms = true;
        sharedRebuildCount = sharedFrom->rebuildCount;
    }
    ++shaderSwitchCount;
    glUseProgram(program);
}

int ShaderProgram::location(const std::string& uniform)
{
    const GLint loc = glGetUniformLocation(program, uniform.c_str());
    // One message per record, whatever the number of missing names: after the first miss, later
    // ones stay silent until a rebuild sets the flag again.
    if (loc < 0 && reportMissingUniforms) {
        reportMissingUniforms = false;
        std::cout << "Uniform location for " + uniform + " not found!\n";
    }
    return loc;
}

// An int argument converts equally well to uint32_t, bool and float, so such a call is ambiguous;
// callers have to pass one of the exact types.
void ShaderProgram::setUniform(const std::string& uniform, uint32_t value)
{
    const GLint loc = location(uniform);
    // A missing uniform is skipped, so a shader edit that drops one doesn't disturb the caller.
    // The value goes to the program current in GL, while the location came from this one, so the
    // two must be the same.
    if (loc >= 0)
        glUniform1uiv(loc, 1, &value);
}

void ShaderProgram::setUniform(const std::string& uniform, bool value)
{
    const GLint loc = location(uniform);
    // GLSL bool uniforms accept the unsigned call, and so do uint ones; an int uniform would raise
    // a GL error.
    if (loc >= 0)
        glUniform1ui(loc, value ? 1u : 0u);
}

void ShaderProgram::setUniform(const std::string& uniform, const float& value)
{
    const GLint loc = location(uniform);
    if (loc >= 0)
        glUniform1fv(loc, 1, &value);
}

void ShaderProgram::setUniform(const std::string& uniform, const vec2& value)
{
    const GLint loc = location(uniform);
    if (loc >= 0)
        glUniform2fv(loc, 1, glm::value_ptr(value));
}

void ShaderProgram::setUniform(const std::string& uniform, const vec3& value)
{
    const GLint loc = location(uniform);
    if (loc >= 0)
        glUniform3fv(loc, 1, glm::value_ptr(value));
}

void ShaderProgram::setUniform(const std::string& uniform, const vec4& value)
{
    const GLint loc = location(uniform);
    if (loc >= 0)
        glUniform4fv(loc, 1, glm::value_ptr(value));
}

void ShaderProgram::setUniform(const std::string& uniform, const mat4& value)
{
    const GLint loc = location(uniform);
    // glm stores matrices column by column, as GL expects, so no transposition is asked for.
    if (loc >= 0)
        glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(value));
}
