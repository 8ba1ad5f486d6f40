#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"

TEST(Transform, WorldValuesComposeThroughParents) {
    HeadlessDriver driver;
    GameObject* parent = GameObject::Create("P");
    parent->transform.localPosition = {10, 0, 0};
    parent->transform.localScale = {2, 2, 1};
    parent->transform.localRotation = 90;
    GameObject* child = GameObject::Create("C", parent);
    child->transform.localPosition = {1, 0, 0};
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
