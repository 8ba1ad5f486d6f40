#pragma once
// Card views on a headless frame loop at 1/60 s: the English text table, offline mode, and cards made
// from the card templates with a record read from a card line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/card_entity.h"
#include "cards/card_view_templates.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"

class CardViewTest : public ::testing::Test {
protected:
    static constexpr const char* kBearLine = "@7@m@4001@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1";

    CardViewTest() {
        ClassEvents::ResetAll();
        KOTRIL_GameData::OFFLINE = true;
        auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
        texts->_forceUseDefaultLanguage = true;
        GameObject::Create("Properties")->AddComponent<KOTRIL_GameProperties>();
        console = GameObject::Create("Console")->AddComponent<DebugConsole>();
        driver.Step(1);
    }
    ~CardViewTest() override {
        KOTRIL_GameData::OFFLINE = false;
        ClassEvents::ResetAll();
    }

    static std::shared_ptr<KOTRIL_CardProperties> Record(const std::string& line) {
        auto record = std::make_shared<KOTRIL_CardProperties>();
        record->InitFromString(line);
        return record;
    }
    // A card object from a template, at a position and scale, not yet built.
    KOTRIL_CardEntity* Make(const Template& t, Vector3 at = {}, float scale = 1) {
        GameObject* card = Instantiate(t);
        card->transform.SetLocalPosition(at);
        card->transform.SetLocalScale({scale, scale, 1});
        return card->GetComponent<KOTRIL_CardEntity>();
    }
    // Built from the record with its picture; steps until the build has finished.
    KOTRIL_CardEntity* Build(const std::string& line, Vector3 at = {}, float scale = 1) {
        KOTRIL_CardEntity* view = Make(KOTRIL_CardViewTemplates::Animal(), at, scale);
        view->Create(Record(line), true);
        EXPECT_TRUE(driver.RunUntil([&] { return !view->GetGameObject()->GetChild(0)->ActiveSelf(); }, 3));
        return view;
    }

    bool ConsoleHas(const std::string& line) const {
        for (const auto& l : console->Logs())
            if (l._text == line) return true;
        return false;
    }

    HeadlessDriver driver{nullptr, 1.0f / 60.0f};
    DebugConsole* console = nullptr;
};
