#pragma once
// The one owner of every model, by name, for the whole run.
#include "gl/Model.h"

#include <map>
#include <memory>
#include <string>

class ModelRegistry {
public:
    // Builds the model and inserts it; an existing name keeps its first model.
    void add(const std::string& path, const std::string& name, ShaderProgram* program, bool pointModel);
    // The model under the name; a name never added ends the program (std::out_of_range).
    Model* get(const std::string& name) const;

    std::map<std::string, std::unique_ptr<Model>> models;
};

extern ModelRegistry modelRegistry;
