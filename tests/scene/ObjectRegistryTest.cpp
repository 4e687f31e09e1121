/*
 * Checks that the registry's list order, its name and type lookups and its deletions stay
 * consistent as objects are added and removed. The first three tests hand raw CountedObject
 * pointers to the registry through the fixture's add and keep them only to compare identities. The
 * order helper reads the registry's own list, so position and lookup results can be checked
 * separately. The last test uses a registry in an inner scope, so that the deletions of its
 * destructor can be counted too.
 */
#include "scene/ObjectRegistry.h"
#include "tests/scene/TestObjects.h"

#include <gtest/gtest.h>

namespace {

class ObjectRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { registerMatrixTextureNames(); }

    SceneObject* add(const std::string& name, const std::string& type = "Object", bool atFront = false)
    {
        // The registry owns the object from the next line on. The returned pointer dangles once
        // its name is removed, so tests may compare it but not dereference it afterwards.
        auto* object = new CountedObject(name, type, &deletions);
        registry.add(object, atFront);
        return object;
    }

    std::vector<SceneObject*> order() const
    {
        std::vector<SceneObject*> list;
        for (const auto& object : registry.objects)
            list.push_back(object.get());
        return list;
    }

    // Declared before the registry so that it outlives it: objects deleted by the registry's
    // destructor still write through this counter's address.
    int deletions = 0;
    ObjectRegistry registry;
};

using List = std::vector<SceneObject*>;

} // namespace

TEST_F(ObjectRegistryTest, AddingAtTheFrontLeavesObjectsInReverseOrderOfInsertion)
{
    SceneObject* a = add("A");
    SceneObject* b = add("B", "Object", true);
    SceneObject* c = add("C", "Object", true);
    EXPECT_EQ(order(), (List{c, b, a}));
    SceneObject* d = add("D");
    EXPECT_EQ(order(), (List{c, b, a, d}));
}

TEST_F(ObjectRegistryTest, FirstObjectAddedUnderANameIsFoundAndRemovalTakesAllOfThem)
{
    SceneObject* x1 = add("X");
    SceneObject* y = add("Y");
    // The list is now x2, x1, y, z, so a lookup that scanned it from the front would return x2
    // instead of x1.
    SceneObject* x2 = add("X", "Object", true);  // first in the list, but added second
    SceneObject* z = add("Z");

    EXPECT_EQ(registry.getObject("X"), x1);
    EXPECT_EQ(registry.getObjectsByName("X", false), (List{x2, x1}));
    EXPECT_EQ(registry.getObject("never added"), nullptr);

    EXPECT_EQ(registry.removeObjects("X"), 2);
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(registry.getObject("X"), nullptr);
    EXPECT_TRUE(registry.getObjectsByName("X", false).empty());
    EXPECT_EQ(order(), (List{y, z}));
    EXPECT_EQ(registry.getObject("Y"), y);
    EXPECT_EQ(registry.getObject("Z"), z);

    EXPECT_EQ(registry.removeObjects("X"), 0);
    EXPECT_EQ(registry.removeObjects("Y"), 1);
    EXPECT_EQ(order(), (List{z}));
    EXPECT_EQ(registry.getObject("Y"), nullptr);

    // A name freed by removal is found again for the next object added under it.
    SceneObject* x3 = add("X");
    EXPECT_EQ(registry.getObject("X"), x3);
}

TEST_F(ObjectRegistryTest, NameAndTypeLookupsMatchPartsOrWholesInListOrder)
{
    SceneObject* bird1 = add("Bird1", "Flock");
    SceneObject* nest = add("BirdsNest", "Object");
    SceneObject* tree = add("Tree", "Object");
    SceneObject* spline = add("Spline", "Spline");
    SceneObject* point = add("SplinePoint3", "ControlPoint");
    SceneObject* bird2 = add("Bird2", "Flock", true);
    // An empty name is an ordinary name: the exact search for "" finds this object alone, while
    // the partial one matches every object, since each string contains the empty string.
    SceneObject* unnamed = add("", "BillBoard");

    struct Case {
        bool byType;
        const char* text;
        bool partial;
        List expected;
    };
    const Case cases[] = {
        {false, "Bird", true, {bird2, bird1, nest}},
        {false, "Bird", false, {}},
        {false, "Tree", false, {tree}},
        {false, "Spline", true, {spline, point}},
        {false, "Spline", false, {spline}},
        {false, "", false, {unnamed}},
        {false, "", true, {bird2, bird1, nest, tree, spline, point, unnamed}},
        {true, "Object", false, {nest, tree}},
        {true, "Point", true, {point}},
        {true, "Point", false, {}},
        {true, "Flock", false, {bird2, bird1}},
        {true, "Board", true, {unnamed}},
    };
    for (const Case& c : cases) {
        const List found = c.byType ? registry.getObjectsByType(c.text, c.partial)
                                    : registry.getObjectsByName(c.text, c.partial);
        EXPECT_EQ(found, c.expected) << (c.byType ? "type " : "name ") << '"' << c.text << '"'
                                     << (c.partial ? " partial" : " exact");
    }
}

TEST_F(ObjectRegistryTest, DeletesItsObjectsWithTheirBoundingBoxes)
{
    int boxDeletions = 0;
    int objectDeletions = 0;
    {
        ObjectRegistry scoped;
        scoped.add(new CountedObject("Boxed", "Object", &objectDeletions, new CountedBox(&boxDeletions, 0, 1, 0, 1, 0, 1)));
        scoped.add(new CountedObject("Boxed", "Object", &objectDeletions, new CountedBox(&boxDeletions, 0, 1, 0, 1, 0, 1)));
        scoped.add(new CountedObject("Bare", "Object", &objectDeletions));
        EXPECT_EQ(scoped.removeObjects("Boxed"), 2);
        EXPECT_EQ(boxDeletions, 2);
        EXPECT_EQ(objectDeletions, 2);
    }
    // Leaving the scope deletes "Bare", the one object still held: 2 + 1 = 3.
    EXPECT_EQ(objectDeletions, 3);
}
