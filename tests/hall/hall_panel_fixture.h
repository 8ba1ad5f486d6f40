#pragma once
// The whole hall scene offline with the built-in text tables and a sound manager, logged on with its bar
// usable, for the panels that open from the bar.
#include <gtest/gtest.h>

#include <string>

#include "foundation/audio_manager.h"
#include "foundation/controller.h"
#include "foundation/texts.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/services/web_page.h"
#include "platform/toolkit/touch_manager.h"
#include "server/server_fixture.h"
#include "support/hall_support.h"

class HallPanelFixture : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        PlayerPrefs::DeleteAll();
        TouchManager::Reset();
        AudioMixer::Reset();
        HallSupport::ResetHallStatics();
        KOTRIL_MainMenuController::_daily = true;
        Util_Controller::ResetForTests();
        _isConnect = KOTRIL_MainMenuController::IsConnect;
        WebPage::SetHeadless(true);
        WebPage::ClearOpened();
        PlayerPrefs::SetInt("_tutorial1", 1);
        GameObject::Create("Audio")->AddComponent<Util_AudioManager>()->_sounds =
            Util_AudioManager::BuiltInSounds();
        texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
        texts->_forceUseDefaultLanguage = true;
    }
    void TearDown() override {
        ServerFixture::TearDown();
        TouchManager::Reset();
        AudioMixer::Reset();
        Util_Controller::ResetForTests();
        KOTRIL_MainMenuController::IsConnect = _isConnect;
        WebPage::SetHeadless(std::nullopt);
        HallSupport::ResetHallStatics();
    }
    // Builds the hall as its scene does; offline it logs on by itself, and the bar comes on.
    void OpenHall(bool offline = true) {
        if (offline) Offline();
        KOTRIL_MainMenuController::IsConnect = [offline] { return !offline; };
        BuildHall();
        driver->RunFor(2.0f);
        if (!offline) return;
        ASSERT_TRUE(driver->RunUntil([] { return KOTRIL_GameData::Logon; }, 15));
        ASSERT_TRUE(driver->RunUntil([this] { return hall->ButtonsEnabled(); }, 3))
            << HallSupport::Dump(*hall);
        driver->Step();
    }
    // The hall scene's objects with their camera and input controller, not yet started.
    void BuildHall() {
        GameObject::Create("Controller")->AddComponent<Util_Controller>();
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        BuildScope scope;
        hall = HallScene::Build(GameObject::Create("MainMenu"));
    }
    void Tap(const std::string& path) { ASSERT_TRUE(HeadlessTouch::Tap(*driver, path)) << path; }
    bool Active(const std::string& path) const { return driver->IsActive(path); }

    KOTRIL_MainMenuController* hall = nullptr;
    Util_Texts* texts = nullptr;

private:
    std::function<bool()> _isConnect;
};
