/*
 * Checks how world position, scale and rotation follow from the local values of an object and its
 * parents. World values are normally found by walking up the parents; while a ReadScope is alive
 * they may be kept after the first read. The tests compare both ways over several chains of
 * parents, then check which changes must make a kept value be worked out anew. Objects live in the
 * headless driver, so a driver exists before any is created.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"

TEST(Transform, WorldValuesComposeThroughParents) {
    HeadlessDriver driver;
    GameObject* parent = GameObject::Create("P");
    parent->transform.SetLocalPosition({10, 0, 0});
    parent->transform.SetLocalScale({2, 2, 1});
    parent->transform.SetLocalRotation(90);
    GameObject* child = GameObject::Create("C", parent);
    child->transform.SetLocalPosition({1, 0, 0});
    // Scale comes first, then rotation, then position: (1, 0) doubles to (2, 0), turns by 90
    // degrees to (0, 2) and moves to (10, 2).
    Vector3 w = child->transform.Position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    EXPECT_EQ(child->transform.LossyScale(), (Vector3{2, 2, 1}));
    EXPECT_FLOAT_EQ(child->transform.Rotation(), 90);

    // Reparenting keeps the world position by default.
    child->SetParent(nullptr);
    Vector3 after = child->transform.Position();
    EXPECT_NEAR(after.x, 10, 1e-4);
    EXPECT_NEAR(after.y, 2, 1e-4);
}

namespace {

// The tolerance leaves room for float rounding, as the two ways of reading may do their arithmetic
// in a different order.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

// Local values of one object in a chain, with the rotation in degrees.
struct Level {
    Vector3 position, scale;
    float rotation;
};

// A chain of objects, each under the one before; returns the deepest.
GameObject* Chain(const std::vector<Level>& levels) {
    // The first object gets a null parent and so becomes the root.
    GameObject* parent = nullptr;
    for (const Level& l : levels) {
        GameObject* g = GameObject::Create("L", parent);
        g->transform.SetLocalPosition(l.position);
        g->transform.SetLocalScale(l.scale);
        g->transform.SetLocalRotation(l.rotation);
        parent = g;
    }
    return parent;
}

}  // namespace

// The kept world values inside a read scope are the ones the walk through the parents gives, for turned,
// unevenly scaled and mirrored parents alike.
TEST(Transform, ReadScopeGivesTheWorldValuesOfTheWalk) {
    // From a single object to three levels. Uneven scale under a rotation and negative scale are
    // the cases where combining levels in the wrong order gives a different result.
    const std::vector<std::vector<Level>> chains = {
        {{{1, 2, 3}, {1, 1, 1}, 0}},
        {{{10, 0, 0}, {2, 2, 1}, 90}, {{1, 0, 0}, {1, 1, 1}, 0}},
        {{{-3, 4, 1}, {2, 0.5f, 1}, 30},
         {{1, -2, -1}, {-1, 3, 2}, -45},
         {{0.5f, 0.25f, 0}, {1.5f, 1, 1}, 10}},
        {{{0, 0, -10}, {1, -1, 1}, 180}, {{2, 2, 0}, {0.2f, 0.2f, 1}, 271}, {{7, -7, 1}, {1, 1, 1}, 0}},
    };
    const Vector3 point{0.7f, -1.3f, 0.4f}, world{2.5f, -0.5f, 1};
    for (std::size_t i = 0; i < chains.size(); ++i) {
        SCOPED_TRACE(i);
        HeadlessDriver driver;
        const Transform& t = Chain(chains[i])->transform;
        // Read before the scope opens, so these come from the walk and serve as the reference.
        const Vector3 position = t.Position(), scale = t.LossyScale(), at = t.TransformPoint(point),
                      back = t.InverseTransformPoint(world);
        const float rotation = t.Rotation();
        // Declared after the driver, so it closes before the driver and its objects go.
        const Transform::ReadScope still;
        for (int twice = 0; twice < 2; ++twice) {  // the second read comes from what was kept
            ExpectNear(t.Position(), position, "position");
            ExpectNear(t.LossyScale(), scale, "scale");
            ExpectNear(t.TransformPoint(point), at, "point");
            ExpectNear(t.InverseTransformPoint(world), back, "inverse");
            EXPECT_NEAR(t.Rotation(), rotation, 1e-3);
        }
    }
}

// Inside a scope an object's own move, turn, scale or new parent is seen; a parent moved between two
// scopes is seen by the next one.
TEST(Transform, ReadScopeSeesChangesOfTheObjectAndLaterScopesSeeTheParents) {
    HeadlessDriver driver;
    GameObject* parent = GameObject::Create("P");
    parent->transform.SetLocalPosition({10, 0, 0});
    GameObject* other = GameObject::Create("O");
    other->transform.SetLocalPosition({0, 5, 0});
    GameObject* child = GameObject::Create("C", parent);
    child->transform.SetLocalPosition({1, 0, 0});
    {
        const Transform::ReadScope still;
        // This read fills the kept value, which the move on the next line has to make invalid.
        ExpectNear(child->transform.Position(), {11, 0, 0}, "first read");
        child->transform.SetLocalPosition({2, 0, 0});
        ExpectNear(child->transform.Position(), {12, 0, 0}, "moved");
        child->transform.SetLocalScale({3, 3, 1});
        // The point is scaled to 3, then moved by the child's 2 and the parent's 10, which makes
        // 15.
        ExpectNear(child->transform.TransformPoint({1, 0, 0}), {15, 0, 0}, "scaled");
        child->transform.SetLocalRotation(90);
        EXPECT_NEAR(child->transform.Rotation(), 90, 1e-4);
        // The scaled point (3, 0) turns to (0, 3) before the move by 12.
        ExpectNear(child->transform.TransformPoint({1, 0, 0}), {12, 3, 0}, "turned");
        // With false the local position stays (2, 0) and the world position changes; under the
        // parent at (0, 5) that gives (2, 5).
        child->SetParent(other, false);
        ExpectNear(child->transform.Position(), {2, 5, 0}, "new parent");
    }
    // The child itself is not touched here, so a value kept from the first scope would still say
    // (2, 5).
    other->transform.SetLocalPosition({0, -5, 0});
    {
        const Transform::ReadScope still;
        ExpectNear(child->transform.Position(), {2, -5, 0}, "parent moved between scopes");
    }
    ExpectNear(child->transform.Position(), {2, -5, 0}, "outside a scope");
}
