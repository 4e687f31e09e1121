/*
 * Stores the scene's objects in a vector that owns them and sets the drawing order, beside a name
 * index of plain pointers into it. Adding and removing must change both together, or a lookup
 * could return a deleted object. Exact lookups use the index, while searches by name or type walk
 * the vector and so return drawing order.
 */
#include "scene/ObjectRegistry.h"

#include "scene/SceneObject.h"

#include <algorithm>
#include <cassert>

ObjectRegistry objectRegistry;

namespace {

bool matches(const std::string& field, const std::string& text, bool partial)
{
    // A partial match may sit anywhere in the field, not just at its start: searching for kStatue
    // also finds the objects named with kStatueFire.
    return partial ? field.find(text) != std::string::npos : field == text;
}

} // namespace

ObjectRegistry::~ObjectRegistry()
{
    // The index goes first, so it never holds pointers to deleted objects.
    byName.clear();
    objects.clear();
}

void ObjectRegistry::add(SceneObject* object, bool atFront)
{
    objects.emplace_back(object);
    // Moves the new last element to the front and keeps the others in order: A, B, C becomes C, A,
    // B.
    if (atFront)
        std::rotate(objects.begin(), objects.end() - 1, objects.end());
    // emplace leaves an existing entry alone, so a second object of the same name is drawn but not
    // found by getObject.
    byName.emplace(object->name, object);
}

SceneObject* ObjectRegistry::getObject(const std::string& name) const
{
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

std::vector<SceneObject*> ObjectRegistry::getObjectsByName(const std::string& text, bool partial) const
{
    std::vector<SceneObject*> result;
    for (const auto& object : objects)
        if (matches(object->name, text, partial))
            result.push_back(object.get());
    return result;
}

std::vector<SceneObject*> ObjectRegistry::getObjectsByType(const std::string& text, bool partial) const
{
    std::vector<SceneObject*> result;
    for (const auto& object : objects)
        if (matches(object->type, text, partial))
            result.push_back(object.get());
    return result;
}

size_t ObjectRegistry::indexOf(const SceneObject* object) const
{
    const auto found = std::find_if(objects.begin(), objects.end(),
                                    [&](const std::unique_ptr<SceneObject>& o) { return o.get() == object; });
    assert(found != objects.end() && "ObjectRegistry::indexOf(): the object is not in the registry");
    return static_cast<size_t>(found - objects.begin());
}

int ObjectRegistry::removeObjects(const std::string& name)
{
    // The index entry is dealt with before the erase below, since this test reads the object's
    // name.
    const auto entry = byName.find(name);
    if (entry != byName.end() && entry->second->name == name)
        byName.erase(entry);
    const auto firstRemoved = std::remove_if(objects.begin(), objects.end(),
                                             [&](const std::unique_ptr<SceneObject>& o) { return o->name == name; });
    const int removed = static_cast<int>(objects.end() - firstRemoved);
    objects.erase(firstRemoved, objects.end());
    return removed;
}
