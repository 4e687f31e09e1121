#pragma once
// The one owner of every scene object, in drawing order, with an index by name (the first
// object added under a name is the one found). The timeline keeps its state here too.
#include <map>
#include <memory>
#include <string>
#include <vector>

class Model;
class SceneObject;
class ShaderProgram;

class ObjectRegistry {
public:
    ~ObjectRegistry();

    // Appends, or with atFront makes the object the first; takes ownership.
    void add(SceneObject* object, bool atFront = false);
    // The first object added under the name, or null.
    SceneObject* getObject(const std::string& name) const;
    // Every object whose name contains (partial) or equals the text, in drawing order.
    std::vector<SceneObject*> getObjectsByName(const std::string& text, bool partial) const;
    std::vector<SceneObject*> getObjectsByType(const std::string& text, bool partial) const;
    // Deletes every object with exactly this name; returns how many went.
    int removeObjects(const std::string& name);

    std::vector<std::unique_ptr<SceneObject>> objects;
    std::map<std::string, SceneObject*> byName;
    ShaderProgram* currentProgram = nullptr;
    Model* currentModel = nullptr;

    // The timeline's state follows here.
    // The demo clock in seconds since the film began.
    float totalTime = 0.0f;
};

extern ObjectRegistry objectRegistry;
