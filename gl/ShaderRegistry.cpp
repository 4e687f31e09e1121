/*
 * Builds programs into a map by name and looks them up by name or by stage file.
 */
#include "gl/ShaderRegistry.h"

#include <filesystem>
#include <iostream>

ShaderRegistry shaderRegistry;

void ShaderRegistry::add(const std::string& basePath, const std::string& name, bool hasGeometry,
                         bool hasTessControl, bool hasTessEvaluation, bool transformFeedback)
{
    std::cout << "Load Shader " << name << std::endl;
    auto program = std::make_unique<ShaderProgram>(basePath, name, hasGeometry, hasTessControl,
                                                   hasTessEvaluation, transformFeedback);
    // emplace leaves an existing entry alone; the duplicate, already compiled and linked by then,
    // is destroyed with its unique_ptr.
    programs.emplace(name, std::move(program));
}

ShaderProgram* ShaderRegistry::get(const std::string& name) const
{
    return programs.at(name).get();
}

std::vector<ShaderProgram*> ShaderRegistry::programsReading(const std::string& stageFile) const
{
    // Only the last path component counts, so "a/GrassShader.tes" and "b/GrassShader.tes" find the
    // same programs.
    const std::filesystem::path fileName = std::filesystem::path(stageFile).filename();
    std::vector<ShaderProgram*> reading;
    for (const auto& [name, program] : programs)
        for (const std::string& file : program->stageFiles())
            if (std::filesystem::path(file).filename() == fileName) {
                reading.push_back(program.get());
                break;
            }
    return reading;
}
