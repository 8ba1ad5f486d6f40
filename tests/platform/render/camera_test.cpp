// Cameras are found without a walk of the tree, yet in the order the walk gives: rising depth, then tree
// order, whatever order they were made in.
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"

namespace {

Camera* CameraOn(GameObject* g, float depth) {
    auto* c = g->AddComponent<Camera>();
    c->depth = depth;
    return c;
}

TEST(Cameras, OrderedByDepthThenTreeOrderNotByMaking) {
    HeadlessDriver driver;
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    GameObject* under = GameObject::Create("Under", first);
    GameObject* later = GameObject::Create("Later", first);
    // Made bottom-up, so the making order is the reverse of the tree's.
    Camera* onSecond = CameraOn(second, 0);
    Camera* onLater = CameraOn(later, 0);
    Camera* onUnder = CameraOn(under, 0);
    Camera* onFirst = CameraOn(first, 0);
    Camera* top = CameraOn(second, 5);
    Camera* bottom = CameraOn(later, -1);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{bottom, onFirst, onUnder, onLater, onSecond, top}));
    later->SetSiblingIndex(0);  // the walk meets Later before Under now
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{bottom, onFirst, onLater, onUnder, onSecond, top}));

    // Off, inactive or destroyed cameras are not found.
    onFirst->SetEnabled(false);
    under->SetActive(false);
    Object::DestroyImmediate(second);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{bottom, onLater}));
    EXPECT_EQ(Camera::Main(), bottom);
}

}  // namespace
