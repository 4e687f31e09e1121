/*
 * Prints the name before building, so that compile and link messages appear below the program they
 * concern.
 */
#include "gl/ShaderRegistry.h"

#include <iostream>

ShaderRegistry shaderRegistry;

void ShaderRegistry::add(const std::string& basePath, const std::string& name, bool hasGeometry,
                         bool hasTessControl, bool hasTessEvaluation, bool transformFeedback)
{
    std::cout << "Load Shader " << name << std::endl;
    auto program = std::make_unique<ShaderProgram>(basePath, name, hasGeometry, hasTessControl,
                                                   hasTessEvaluation, transformFeedback);
    // For a name already present, emplace keeps the old entry and the program just built is
    // destroyed again.
    programs.emplace(name, std::move(program));
}

ShaderProgram* ShaderRegistry::get(const std::string& name) const
{
    return programs.at(name).get();
}
