/*
 * Imports each model before its name is looked up, so a duplicate is loaded in full and then
 * discarded.
 */
#include "gl/ModelRegistry.h"

ModelRegistry modelRegistry;

void ModelRegistry::add(const std::string& path, const std::string& name, ShaderProgram* program, bool pointModel)
{
    models.emplace(name, std::make_unique<Model>(path, program, pointModel));
}

Model* ModelRegistry::get(const std::string& name) const
{
    return models.at(name).get();
}
