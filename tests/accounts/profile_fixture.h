#pragma once
// The request fixture with a camera and clean touch state, for driving the profile screens by taps.
#include "../server/server_fixture.h"
#include "accounts/avatar_character_setup.h"
#include "core/form_message_box.h"
#include "foundation/texts.h"
#include "platform/headless/headless_touch.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"

class ProfileFixture : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        Input::Reset();
        TouchManager::Reset();
        auto* cam = GameObject::Create("Main Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        // The built-in text table, read at its start while offline.
        KOTRIL_GameData::OFFLINE = true;
        GameObject::Create("Texts")->AddComponent<Util_Texts>()->_forceUseDefaultLanguage = true;
        driver->Step(1);
        KOTRIL_GameData::OFFLINE = false;
        ASSERT_TRUE(Util_Texts::isParsed());
    }
    void TearDown() override {
        ServerFixture::TearDown();
        Input::Reset();
        TouchManager::Reset();
    }
    bool Tap(const std::string& path) { return HeadlessTouch::Tap(*driver, path); }
    std::string Text(const std::string& path) {
        GameObject* g = driver->Find(path);
        auto* t = g ? g->GetComponent<TextMesh>() : nullptr;
        return t ? t->text : "<missing " + path + ">";
    }
    // The doll's seven layers as "name:on" (or off), back to front.
    static std::string Layers(const KOTRIL_AvatarCharacterSetup& d) {
        std::string out = d._capelli->collection;
        for (const Ref<Sprite>* s :
             {&d._character, &d._gambe, &d._corpo, &d._braccio, &d._volto, &d._capelli, &d._extra})
            out += " " + (*s)->spriteName + ((*s)->rendererEnabled ? ":on" : ":off");
        return out;
    }
    // Message boxes open right now, as "caption|text" each.
    std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (auto* box : GameObject::FindObjectsOfType<KOTRIL_FormMessageBox>())
            out.push_back(box->_caption->text + "|" + box->_text->text);
        return out;
    }
};
