#pragma once
// A headless scene with one camera (size 5 over 1280 x 720: 72 pixels per unit, origin at the centre).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"

class ToolkitScene : public ::testing::Test {
public:
    // A touchable sprite of 2 x 2 units.
    static TouchItem* MakeItem(const std::string& name, int order, float z = 0, int layer = 0,
                               const std::string& drawingLayer = "Default", GameObject* parent = nullptr) {
        auto* g = GameObject::Create(name, parent);
        g->transform.SetLocalPosition({0, 0, z});
        g->SetLayer(layer);
        auto* sprite = g->AddComponent<Sprite>();
        sprite->SetSprite("ui", name);
        sprite->size = {2, 2};
        sprite->sortingOrder = order;
        sprite->sortingLayerName = drawingLayer;
        g->AddComponent<BoxCollider>()->size = {2, 2, 0};
        return g->AddComponent<TouchItem>();
    }

    // A camera above the scene's (depth 1) that clears nothing and draws only `layer`, as a box's.
    static Camera* MakeOverlayCamera(const std::string& name, int layer) {
        auto* g = GameObject::Create(name);
        g->transform.SetLocalPosition({0, 0, -10});
        auto* camera = g->AddComponent<Camera>();
        camera->depth = 1;
        camera->clearFlags = CameraClear::kDepthOnly;
        camera->cullingMask = 1u << layer;
        return camera;
    }

protected:
    void SetUp() override {
        Input::Reset();
        TouchManager::Reset();
        Screen::width = 1280;
        Screen::height = 720;
    }
    void TearDown() override {
        driver.reset();
        Input::Reset();
        TouchManager::Reset();
    }

    // Boots a scene whose builder makes a camera and then calls `build`.
    void Boot(std::function<void()> build) {
        driver.reset();  // the old driver resets the engine when it goes
        driver = std::make_unique<HeadlessDriver>([build] {
            SceneManager::Register("Test", [build] {
                auto* cam = GameObject::Create("Camera");
                cam->transform.SetLocalPosition({0, 0, -10});
                cam->SetTag("MainCamera");
                cam->AddComponent<Camera>();
                build();
            });
        });
        ASSERT_TRUE(driver->Boot("Test"));
        driver->Step();
    }

    std::unique_ptr<HeadlessDriver> driver;
};
