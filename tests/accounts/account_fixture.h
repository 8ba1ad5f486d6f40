/*
 * Gives an account test a clean start and a scene it can fill. SetUp resets the shared input,
 * touch, event, preference and word-list state and fixes the screen at 1280 by 720. The driver
 * stays null until the test calls Boot with its builder; after that Get reaches components by
 * their object's path.
 */
#pragma once
// A headless scene with one camera for the account screens; `build` adds what a test needs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "accounts/bad_words.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/touch_manager.h"

class AccountScene : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        TouchManager::Reset();
        ClassEvents::ResetAll();
        PlayerPrefs::DeleteAll();
        KOTRIL_BadWords::ResetForTests();
        Screen::width = 1280;
        Screen::height = 720;
    }
    void TearDown() override {
        // The scene goes first, while the shared state it was running on is still in place.
        driver.reset();
        Input::Reset();
        TouchManager::Reset();
        ClassEvents::ResetAll();
        KOTRIL_BadWords::ResetForTests();
    }
    void Boot(std::function<void()> build) {
        // Without this, make_unique would build the new driver while the old one was still alive.
        driver.reset();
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
    template <class T>
    T* Get(const char* path) {
        // Null for a missing object as well as for a missing component.
        GameObject* g = driver->Find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }

    std::unique_ptr<HeadlessDriver> driver;
};
