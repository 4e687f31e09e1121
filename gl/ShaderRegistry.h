#pragma once
// The one owner of every shader program, by name, for the whole run.
#include "gl/ShaderProgram.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ShaderRegistry {
public:
    // Builds and registers a program; an existing name keeps its first program.
    void add(const std::string& basePath, const std::string& name, bool hasGeometry, bool hasTessControl,
             bool hasTessEvaluation, bool transformFeedback);
    // The program under the name; a name never added ends the program (std::out_of_range).
    ShaderProgram* get(const std::string& name) const;
    // The programs, in name order, that one of their stage files was read from: matched by
    // the file's name alone ("GrassShader.tes", or any path ending in it), so that a changed
    // file in another copy of the shaders folder finds the programs to rebuild. Several names
    // may share one file base.
    std::vector<ShaderProgram*> programsReading(const std::string& stageFile) const;

    std::map<std::string, std::unique_ptr<ShaderProgram>> programs;
};

extern ShaderRegistry shaderRegistry;
