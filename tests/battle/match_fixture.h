#pragma once
// A match scene over the loopback server: the services a match needs, a logged-on player, the tuning
// values loaded, and helpers to run the match to a state.
#include <memory>
#include <string>
#include <vector>

#include "../server/server_fixture.h"
#include "battle/game_arcade.h"
#include "battle/game_scene.h"
#include "cards/card_entity.h"
#include "core/model/game_properties.h"
#include "core/model/italian.h"
#include "core/music_manager.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/random.h"

class MatchFixture : public ServerFixture {
protected:
    using State = KOTRIL_GameArcade::State;

    void SetUp() override {
        ServerFixture::SetUp();
        AudioMixer::Reset();
        // The tuning values come from the built-in text, whatever the mode of the match.
        KOTRIL_GameData::OFFLINE = true;
        GameObject::Create("GameProperties")->AddComponent<KOTRIL_GameProperties>();
        GameObject::Create("Texts")->AddComponent<Util_Texts>();
        GameObject::Create("AudioManager")->AddComponent<Util_AudioManager>()->_sounds =
            Util_AudioManager::BuiltInSounds();
        GameObject::Create("MusicManager")->AddComponent<KOTRIL_MusicManager>();
        driver->Step(1);
        PlayerPrefs::SetInt("_tutorial5", 1);
        LogOn(1, "Ann");
    }
    void TearDown() override {
        Random::SetSource(nullptr);
        AudioMixer::Reset();
        ServerFixture::TearDown();
    }

    KOTRIL_GameArcade* Build(bool cerbero = false) {
        BuildScope build;
        arcade = GameScene::Build(cerbero);
        return arcade.Get();
    }
    // Online against the fake server: the player 1 meets the player 2 in match 77.
    void OnlineMatch(const std::vector<std::string>& mine, const std::vector<std::string>& theirs) {
        server->Reply(Script("get_match_info.php"),
                      "<result><error id=\"0\"/><info user_id1=\"1\" user1=\"Ann\" user_id2=\"2\" "
                      "user2=\"Bob\"/></result>");
        const std::string a = Reply(mine), b = Reply(theirs);
        server->Handle(Script("get_match_cards.php"), [a, b](const FakeRequest& r) {
            return FakeResponse{200, r.Field("user_id") == "1" ? a : b};
        });
        server->Reply(Script("match_result.php"), "<result><error id=\"0\"/></result>");
        game->MatchId(77);
        game->IdPlayerRemote(2);
        KOTRIL_GameData::OFFLINE = false;
    }
    static std::string Reply(const std::vector<std::string>& lines) {
        std::string v;
        for (const auto& l : lines) v += l + ";";
        return "<result><error id=\"0\"/><cards value=\"" + v + "\"/></result>";
    }
    // Takes the match scene away, for the next case of a table.
    void DropScene() {
        for (const char* name : {"Game", "GameCerbero", "Main Camera"})
            if (GameObject* o = GameObject::FindByPath(name)) Object::Destroy(o);
        driver->Step(1);
        server->ClearRequests();
    }
    // Runs until the match is in state s (bounded by simulated seconds).
    bool RunTo(State s, float seconds = 60) {
        return RunUntil([&] { return arcade && arcade->_state == s; }, static_cast<int>(seconds * 60));
    }
    static std::string Line(int id, int attack, int defence, char type = 'l', char sex = 'm',
                            const std::string& name = "4001") {
        return "@" + std::to_string(id) + "@" + sex + "@" + name + "@" + type + "@bear@bg_land@" +
               std::to_string(attack) + "@" + std::to_string(defence) + "@1@1@1@1@0@0@0@0@0@1";
    }
    static std::string Lines(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        return text;
    }
    // The marks of one side's cards, "S" success, "F" failure, "-" not played.
    static std::string Marks(const std::vector<Ref<GameObject>>& cards) {
        std::string out;
        for (const auto& c : cards) {
            auto* view = c ? c->GetComponent<KOTRIL_CardEntity>() : nullptr;
            const auto r = view ? view->result() : KOTRIL_CardEntity::Result::kKnow;
            out += r == KOTRIL_CardEntity::Result::kSuccessed ? 'S'
                   : r == KOTRIL_CardEntity::Result::kFailed  ? 'F'
                                                              : '-';
        }
        return out;
    }
    // The states of a plain match: set-up, then five rounds without effects, then the result.
    static std::string PlainTrace() {
        std::string t = "1 2 3 4 5 7 9 10 12 14 15";
        for (int r = 0; r < 5; ++r) t += " 16 17 20 40 45 48 68 73 76 77 78 79 80";
        return t + " 81";
    }

public:
    Ref<KOTRIL_GameArcade> arcade;
};
