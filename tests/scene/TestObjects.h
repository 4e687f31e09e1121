#pragma once
// Scene objects for tests that need no GL: no program, no model, and a destructor that can be
// counted, so that tests see which objects (and bounding boxes) were deleted. Construction needs
// the matrix texture names registered first (registerMatrixTextureNames).
#include "scene/BoundingBox.h"
#include "scene/SceneObject.h"
#include "tests/support/MatrixTextureSet.h"

#include <string>

class CountedBox : public BoundingBox {
public:
    CountedBox(int* counter, float x0, float x1, float y0, float y1, float z0, float z1)
        : BoundingBox(x0, x1, y0, y1, z0, z1), deletions(counter)
    {
    }
    ~CountedBox() override { ++*deletions; }

private:
    int* deletions;
};

class CountedObject : public SceneObject {
public:
    // counter may be null when nobody counts.
    CountedObject(const std::string& objectName, const std::string& objectType, int* counter = nullptr,
                  BoundingObject* box = nullptr)
        : SceneObject(objectName, objectType, nullptr, box, 0.2f, 0.5f, 0.3f, 16.0f, nullptr, false, false),
          deletions(counter)
    {
    }
    ~CountedObject() override
    {
        if (deletions)
            ++*deletions;
    }

private:
    int* deletions;
};
