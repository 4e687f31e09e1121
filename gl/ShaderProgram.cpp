/*
 * Turns a set of stage files into a linked GL program and then feeds it uniforms. The constructor
 * runs build(), which reads the sources, compiles each through compileStage() and hands over to
 * link(); the outcome is left in program and valid. Later, each setUniform() asks location() for
 * the slot in this program, while the glUniform call writes to whichever program is current, so
 * use() must come first. Building and drawing need a current GL context; the destructor checks for
 * one itself.
 */
#include "gl/ShaderProgram.h"

#include "base/FileUtil.h"
#include "base/GLCheck.h"
#include "gl/GLContext.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <iostream>
#include <vector>

int32_t shaderSwitchCount = 0;

namespace {

// Upper bound of a printed compile or link log; GL cuts off whatever is longer.
constexpr GLsizei kInfoLogSize = 8096;

// What tells one stage from another: the suffix that completes the base path, the GL shader type,
// and the wording for messages.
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

} // namespace

uint32_t compileStage(const std::string& source, unsigned int type)
{
    const GLuint shader = glCreateShader(type);
    if (shader == 0) {
        std::cerr << "Could not create shader object." << std::endl;
        return 0;
    }
    const GLchar* text = source.data();
    // With an explicit length GL does not search for a terminating zero.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);

    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    // A failed compile is only reported here. The shader is still returned and attached, and the
    // link then fails, which is what finally marks the program as unusable.
    if (status != GL_TRUE) {
        std::cout << "Shader compilation failed." << std::endl;
        std::vector<GLchar> log(kInfoLogSize);
        GLsizei logLength = 0;
        glGetShaderInfoLog(shader, kInfoLogSize, &logLength, log.data());
        if (logLength > 0)
            std::cout << std::string(log.data(), static_cast<size_t>(logLength)) << std::endl;
    }
    return shader;
}

ShaderProgram::ShaderProgram(const std::string& basePath, const std::string& programName, bool geometry,
                             bool tessControl, bool tessEvaluation, bool feedback)
    : hasGeometry(geometry), hasTessControl(tessControl), hasTessEvaluation(tessEvaluation),
      transformFeedback(feedback), name(programName)
{
    // build() also returns true after a failed link, which shows only as program being 0, so both
    // are tested before the program counts as valid.
    if (build(basePath) && program != 0) {
        valid = true;
        checkGLError();
    }
}

// Collects the stages asked for, then works in two passes: read every source, then compile every
// stage. False means that a file was missing or a shader object could not be created; link() is
// not reached then and program stays 0.
bool ShaderProgram::build(const std::string& basePath)
{
    // Ties a stage to the member that receives its shader name, so that one loop can fill the
    // separate fields.
    struct Present {
        const Stage* stage;
        uint32_t* field;
        std::string source;
    };
    std::vector<Present> stages;
    stages.push_back({&kVertex, &vertexShader, {}});
    if (hasGeometry)
        stages.push_back({&kGeometry, &geometryShader, {}});
    if (hasTessControl)
        stages.push_back({&kTessControl, &tessControlShader, {}});
    if (hasTessEvaluation)
        stages.push_back({&kTessEvaluation, &tessEvaluationShader, {}});
    stages.push_back({&kFragment, &fragmentShader, {}});

    // Every source is read before any GL object exists, so a missing file leaves none behind.
    for (Present& s : stages) {
        const std::string path = basePath + s.stage->extension;
        if (!fileExists(path)) {
            std::cerr << s.stage->label << " shader file " << path << " does not exist." << std::endl;
            return false;
        }
        s.source = readTextFile(path);
    }
    for (Present& s : stages) {
        *s.field = compileStage(s.source, s.stage->type);
        // Zero means no object was created at all, not a compile error. Shaders made before this
        // one stay in their fields, where the destructor finds them.
        if (*s.field == 0)
            return false;
    }
    link();
    return true;
}

// Attaches exactly the stages that build() compiled, so the same three flags decide here as there.
// On failure the program object is deleted again and program goes back to 0.
void ShaderProgram::link()
{
    program = glCreateProgram();
    glAttachShader(program, vertexShader);
    if (hasGeometry)
        glAttachShader(program, geometryShader);
    if (hasTessControl)
        glAttachShader(program, tessControlShader);
    if (hasTessEvaluation)
        glAttachShader(program, tessEvaluationShader);
    glAttachShader(program, fragmentShader);

    // The captured outputs take effect at link time, so they have to be named before
    // glLinkProgram. The count 7 must match the entries of kBirdStateVaryings.
    if (transformFeedback)
        glTransformFeedbackVaryings(program, 7, kBirdStateVaryings, GL_INTERLEAVED_ATTRIBS);

    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        std::cout << "Shader linking failed." << std::endl;
        std::vector<GLchar> log(kInfoLogSize);
        GLsizei logLength = 0;
        glGetProgramInfoLog(program, kInfoLogSize, &logLength, log.data());
        if (logLength > 0)
            std::cout << std::string(log.data(), static_cast<size_t>(logLength)) << std::endl;
        glDeleteProgram(program);
        program = 0;
    }
    checkGLError();
}

// Copies the names of the GL objects, not the objects. The source must therefore outlive this
// record, whose program name would otherwise refer to something already deleted.
ShaderProgram::ShaderProgram(const ShaderProgram& source, ShareGLObjects)
    : valid(source.valid), hasGeometry(source.hasGeometry), hasTessControl(source.hasTessControl),
      hasTessEvaluation(source.hasTessEvaluation), transformFeedback(source.transformFeedback),
      vertexShader(source.vertexShader), fragmentShader(source.fragmentShader), geometryShader(source.geometryShader),
      tessControlShader(source.tessControlShader), tessEvaluationShader(source.tessEvaluationShader),
      program(source.program), name(source.name), reportMissingUniforms(source.reportMissingUniforms),
      ownsGLObjects(false)
{
}

ShaderProgram::~ShaderProgram()
{
    // A shared record must leave the objects to their owner, and without a current context no GL
    // call may be made.
    if (!ownsGLObjects || !glContextCurrent())
        return;
    // GL ignores the name 0, so fields that a failed build left unfilled need no test.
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
    ++shaderSwitchCount;
    glUseProgram(program);
}

// The linker may drop a uniform that the shaders declare but do not use, so a miss need not be a
// misspelt name. The flag is cleared at the first miss to keep a setter called every frame from
// flooding the output; later misses, of other names too, stay silent.
int ShaderProgram::location(const std::string& uniform)
{
    const GLint loc = glGetUniformLocation(program, uniform.c_str());
    if (loc < 0 && reportMissingUniforms) {
        reportMissingUniforms = false;
        std::cout << "Uniform location for " + uniform + " not found!\n";
    }
    return loc;
}

// As in the other overloads, a uniform that is not found is skipped and the rest of the drawing
// goes on.
void ShaderProgram::setUniform(const std::string& uniform, uint32_t value)
{
    const GLint loc = location(uniform);
    if (loc >= 0)
        glUniform1uiv(loc, 1, &value);
}

// GL has no boolean setter; a bool uniform accepts an unsigned integer and takes any value but 0
// as true.
void ShaderProgram::setUniform(const std::string& uniform, bool value)
{
    const GLint loc = location(uniform);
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

// GL_FALSE means no transposing: glm stores matrices column by column, the order GL expects.
void ShaderProgram::setUniform(const std::string& uniform, const mat4& value)
{
    const GLint loc = location(uniform);
    if (loc >= 0)
        glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(value));
}
