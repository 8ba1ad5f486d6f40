// The match controller: whole matches offline and online, the error boxes, the state trace.
#include "battle/game_arcade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "battle/beat_manager.h"
#include "battle/game_result.h"
#include "cards/card_animations.h"
#include "cards/card_wrapper_entity.h"
#include "core/form_message_box.h"
#include "core/tutorial.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
#include "match_fixture.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_ping_www.h"
#include "support/dungeon_support.h"
#include "support/layout_check_ways.h"

namespace {

class GameArcade : public MatchFixture {
protected:
    float VeilAlpha() const {
        GameObject* veil = GameObject::FindWithTag("GameBlackBackground");
        auto* s = veil ? veil->GetComponent<Sprite>() : nullptr;
        return s ? s->color.a : -1;
    }
};

TEST_F(GameArcade, OnlineMatchPlaysFiveRoundsAndSavesTheResult) {
    // Powers (attack + defence) / 2: mine 10 6 8 4 7, theirs 8 9 8 5 3: win, loss, draw, loss, win.
    // Neighbours of different categories, so no helper attacks.
    OnlineMatch({Line(11, 10, 10, 'l'), Line(12, 6, 6, 'a'), Line(13, 8, 8, 'w'), Line(14, 4, 4, 'f'),
                 Line(15, 7, 7, 'i')},
                {Line(21, 8, 8, 'l'), Line(22, 9, 9, 'a'), Line(23, 8, 8, 'w'), Line(24, 5, 5, 'f'),
                 Line(25, 3, 3, 'i')});
    Build();
    ASSERT_TRUE(RunTo(State::kGame)) << arcade->StateTrace();
    std::vector<int> powers;
    for (const auto* side : {&arcade->_playerCards, &arcade->_opponentCards})
        for (const auto& card : *side)
            powers.push_back(card->GetComponent<KOTRIL_CardWrapperEntity>()->Power());
    EXPECT_EQ(powers, (std::vector<int>{10, 6, 8, 4, 7, 8, 9, 8, 5, 3}));
    ASSERT_TRUE(RunTo(State::kShowResult, 90)) << arcade->StateTrace();

    EXPECT_EQ(arcade->StateTrace(), PlainTrace());
    EXPECT_EQ(game->PointsLocal(), 3);
    EXPECT_EQ(game->PointsRemote(), 3);
    EXPECT_EQ(arcade->_victoriesCard, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(Marks(arcade->_playerCards), "SFSFS");
    EXPECT_EQ(Marks(arcade->_opponentCards), "FSSSF");
    EXPECT_EQ(arcade->_currentCardIndex, 5);
    EXPECT_EQ(game->PlayerRemoteName(), "Bob");
    EXPECT_TRUE(arcade->_gameResult);

    ASSERT_TRUE(RunUntil([&] { return !FormsTo("match_result.php").empty(); }));
    EXPECT_EQ(FormsTo("get_match_info.php"), (std::vector<std::string>{"match_id=77"}));
    EXPECT_EQ(FormsTo("get_match_cards.php"),
              (std::vector<std::string>{"match_id=77&user_id=1", "match_id=77&user_id=2"}));
    EXPECT_EQ(FormsTo("match_result.php"),
              (std::vector<std::string>{"match_id=77&user_id1=1&user_id2=2&points1=3&points2=3"}));
    // The veil fades out after every clash, a draw included.
    Settle(70);
    EXPECT_FLOAT_EQ(VeilAlpha(), 0);
}

TEST_F(GameArcade, OfflineMatchFromTheHandOverEndsInTheResultAndLogsIt) {
    LogCapture log;
    Random::Seed(3);
    std::vector<std::string> mine;
    for (int i = 0; i < 5; ++i) mine.push_back(Line(31 + i, 9, 9, "lawfi"[i]));
    PlayerPrefs::SetString("_offline_cards", Lines(mine));
    PlayerPrefs::SetInt("_remoteID", 101);
    game->MatchId(-1);
    game->PlayerRemoteName("Rex");
    Build();
    ASSERT_TRUE(RunTo(State::kShowResult, 90)) << arcade->StateTrace();

    // The offline replies come within the requests: the first step goes straight to the layout.
    std::string expected = PlainTrace();
    expected.replace(0, std::string("1 2 3 4 5").size(), "1 5");
    EXPECT_EQ(arcade->StateTrace(), expected);
    ASSERT_EQ(arcade->_opponentPropertiesCards.size(), 5u);
    int won = 0, lost = 0;
    for (int r = 0; r < 5; ++r) {
        const int theirs = arcade->_opponentPropertiesCards[r]->Power();
        won += 9 >= theirs;
        lost += 9 <= theirs;
        EXPECT_EQ(arcade->_victoriesCard[r], 9 >= theirs) << r;
    }
    EXPECT_EQ(game->PointsLocal(), won);
    EXPECT_EQ(game->PointsRemote(), lost);
    EXPECT_EQ(game->PlayerRemoteName(), "Rex");
    EXPECT_TRUE(log.Contains("Match states: " + expected));
    EXPECT_TRUE(log.Contains("Match score: " + std::to_string(won) + " - " + std::to_string(lost)));
    EXPECT_TRUE(server->Requests().empty());
}

// One round as the player sees and hears it: the lunges of each card, the banner's mirror flags, the
// combat and score sounds, and whether the camera shakes.
TEST_F(GameArcade, TheFirstRoundPlaysItsCategoryShowsTheSexesAndShakesOnALoss) {
    struct Case {
        const char* name;
        int mine, theirs;      // powers
        char mySex, theirSex;  // 'm' or 'f'
        char category;         // the player's card
        int myLunges, theirLunges;
        bool flipMine, flipTheirs;  // true for a male card of mine, for a female card of theirs
        std::vector<std::string> sounds;
        bool shake;
    };
    const Case cases[] = {
        {"win", 10, 8, 'm', 'f', 'l', 10, 9, true, true, {"Combat_Terrestri", "OttieniPunto"}, false},
        {"loss", 6, 9, 'f', 'm', 'a', 9, 10, false, false, {"Combat_AnfibiRettili", "PerdiPunto"}, true},
        {"draw", 8, 8, 'm', 'm', 'w', 10, 10, true, false, {"Combat_Acquatici", "OttieniPunto"}, false},
        {"flying", 9, 3, 'f', 'f', 'f', 10, 9, false, true, {"Combat_Volatili", "OttieniPunto"}, false},
        {"insect loss", 2, 3, 'm', 'f', 'i', 9, 10, true, true, {"Combat_Insetti", "PerdiPunto"}, true},
        {"prehistoric",
         5,
         4,
         'm',
         'm',
         'p',
         10,
         9,
         true,
         false,
         {"Combat_Preistorici", "OttieniPunto"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> mine = {Line(11, c.mine, c.mine, c.category, c.mySex)};
        std::vector<std::string> theirs = {Line(21, c.theirs, c.theirs, 'l', c.theirSex)};
        for (int i = 1; i < 5; ++i) {
            mine.push_back(Line(11 + i, 5, 5, "lawfi"[i]));
            theirs.push_back(Line(21 + i, 5, 5, "lawfi"[i]));
        }
        OnlineMatch(mine, theirs);
        Build();
        GameObject* audio = GameObject::FindByPath("AudioManager");
        ASSERT_TRUE(audio);
        std::set<std::shared_ptr<ObjectLife>> known;
        for (GameObject* child : audio->Children()) known.insert(child->Life());
        std::vector<std::string> heard;
        float shaken = 0;
        const auto step = [&] {
            driver->Step(1);
            for (GameObject* child : audio->Children())
                if (child->Name() != "music" && known.insert(child->Life()).second)
                    heard.push_back(child->Name());
            if (GameObject* cam = GameObject::FindWithTag("MainCamera"))
                shaken = std::max(shaken, std::fabs(cam->transform.LocalPosition().x));
        };
        bool clashSeen = false;
        for (int frame = 0; frame < 3600 && arcade->_victoriesCard.empty(); ++frame) {
            step();
            if (!clashSeen && arcade->_state == State::kActionWaitingAttack) {
                clashSeen = true;
                EXPECT_EQ(arcade->_currentCardLocal->GetComponent<KOTRIL_CardAnimations>()->_attackSeq,
                          c.myLunges);
                EXPECT_EQ(arcade->_currentCardRemote->GetComponent<KOTRIL_CardAnimations>()->_attackSeq,
                          c.theirLunges);
                EXPECT_EQ(arcade->_animalsBeat->Find("LocalAnimal")->GetComponent<KOTRIL_Beat>()->_flip,
                          c.flipMine);
                EXPECT_EQ(arcade->_animalsBeat->Find("RemoteAnimal")->GetComponent<KOTRIL_Beat>()->_flip,
                          c.flipTheirs);
            }
        }
        ASSERT_TRUE(clashSeen) << arcade->StateTrace();
        ASSERT_EQ(arcade->_victoriesCard.size(), 1u);
        // The score sound and the shake start with the scoring.
        for (int frame = 0; frame < 30; ++frame) step();
        std::vector<std::string> played;
        for (const std::string& name : heard)
            if (name.rfind("Combat_", 0) == 0 || name == "OttieniPunto" || name == "PerdiPunto")
                played.push_back(name);
        EXPECT_EQ(played, c.sounds);
        EXPECT_EQ(shaken > 0.05f, c.shake) << shaken;
        DropScene();
    }
}

TEST_F(GameArcade, MidClashShowsBothRowsThePlatesAndTheBanner) {
    OnlineMatch({Line(11, 10, 10), Line(12, 6, 6), Line(13, 8, 8), Line(14, 4, 4), Line(15, 7, 7)},
                {Line(21, 8, 8), Line(22, 9, 9), Line(23, 8, 8), Line(24, 5, 5), Line(25, 3, 3)});
    Build();
    ASSERT_TRUE(RunTo(State::kActionWaitingAttack)) << arcade->StateTrace();
    // Drawn only from here: every frame on the software renderer would make the run slow.
    ASSERT_TRUE(HeadlessTouch::EnsureDisplay(1280, 720));
    struct Close {
        ~Close() { PlatformRuntime::CloseDisplay(); }
    } close;
    driver->Step(30);
    ASSERT_EQ(arcade->_state, State::kActionWaitingAttack);
    for (const char* side : {"LocalAnimal", "RemoteAnimal"}) {
        auto* animal = arcade->_animalsBeat->Find(side)->GetComponent<SpriteRenderer>();
        EXPECT_TRUE(animal->IsDrawn()) << side;
        EXPECT_NE(animal->sprite, nullptr) << side;
    }
    EXPECT_EQ(driver->Find("Game/GameUI/Local/Value")->GetComponent<TextMesh>()->text, "0");
    EXPECT_EQ(driver->Find("Game/GameUI/Remote/Name")->GetComponent<TextMesh>()->text, "Bob");
    for (const auto* side : {&arcade->_playerCards, &arcade->_opponentCards}) {
        ASSERT_EQ(side->size(), 5u);
        for (const auto& card : *side) EXPECT_TRUE(card->ActiveInHierarchy());
    }
    const auto file = std::filesystem::path(KOTRIL_BINARY_DIR) / "match_clash.png";
    ASSERT_TRUE(HeadlessTouch::Screenshot(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

TEST_F(GameArcade, ErrorBoxesStopTheMatchAndLeaveThroughTheExitOverlay) {
    using C = KOTRIL_ServerCallback;
    struct Case {
        const char* name;
        std::function<void(MatchFixture&)> raise;  // what goes wrong, once the rounds run
        const char* text;
        int priority;
        bool atSetUp = false;  // the fault is in the cards, so the match never reaches the rounds
        int mine = 5, theirs = 5;
        bool garbage = false;  // a line of the player's reply does not read
    };
    const std::vector<Case> cases = {
        {"info", [](MatchFixture&) { C::OnGameGetInfoBattleError.Raise("info down"); }, "info down", 1},
        {"player cards", [](MatchFixture&) { C::OnGameBattleDownloadedPlayerCardsError.Raise("p down"); },
         "p down", 1},
        {"opponent cards", [](MatchFixture&) { C::OnGameBattleDownloadedOpponentCardsError.Raise("o down"); },
         "o down", 1},
        {"save", [](MatchFixture&) { C::OnGameBattleSaveResultMatchError.Raise("s down"); }, "s down", 1},
        {"close", [](MatchFixture&) { C::OnGameCloseMatchError.Raise("c down"); }, "c down", 1},
        {"special", [](MatchFixture&) { C::OnGameGetSpecialCardError.Raise("x down"); }, "x down", 1},
        {"ping", [](MatchFixture&) { KOTRIL_ServerPingWWW::OnPingError.Raise(); }, "Connessione assente!",
         10},
        {"no Loc7",
         [](MatchFixture& f) {
             static_cast<GameArcade&>(f).arcade->_opponentLocators->Find("Loc7")->SetName("Gone");
         },
         "Errore creazione carte!", 1, true, 5, 7},
        {"player side of four", nullptr, "Errore creazione carte!", 1, true, 4, 5},
        {"opponent side of three", nullptr, "Errore creazione carte!", 1, true, 5, 3},
        {"empty opponent reply", nullptr, "Errore creazione carte!", 1, true, 5, 0},
        {"unreadable line", nullptr, "Errore creazione carte!", 1, true, 5, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> mine, theirs;
        for (int i = 0; i < c.mine; ++i) mine.push_back(Line(40 + i, 8, 8));
        if (c.garbage) mine.push_back("@99@m@4001@l@bear@bg_land@eight@8@1");
        for (int i = 0; i < c.theirs; ++i) theirs.push_back(Line(50 + i, 6, 6));
        OnlineMatch(mine, theirs);
        Build();
        if (c.atSetUp) {
            if (c.raise) c.raise(*this);
            ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(arcade->_messageBox); }, 1200));
        } else {
            ASSERT_TRUE(RunTo(State::kActionWaitingCards));
            c.raise(*this);
        }
        ASSERT_TRUE(arcade->_messageBox);
        auto* box = arcade->_messageBox->GetComponent<KOTRIL_FormMessageBox>();
        EXPECT_EQ(box->_text->text, c.text);
        EXPECT_EQ(box->_skin->sortingOrder, c.priority);
        const State frozen = arcade->_state;
        const std::string trace = arcade->StateTrace();
        driver->Step(120);
        EXPECT_EQ(arcade->_state, frozen);
        EXPECT_EQ(arcade->StateTrace(), trace);
        // Its OK is all it offers, and the match hears it.
        EXPECT_EQ(LayoutCheck::Ways::Unheard(), "");

        ASSERT_TRUE(driver->PressOn("MessageBox/OK"));
        driver->Step(1);
        ASSERT_TRUE(driver->ReleaseOn("MessageBox/OK"));
        driver->Step(2);
        EXPECT_FALSE(arcade->_messageBox);
        EXPECT_TRUE(arcade->_loadingToMainMenu->ActiveSelf());
        driver->Step(60);
        EXPECT_EQ(arcade->StateTrace(), trace);
        EXPECT_TRUE(FormsTo("match_result.php").empty());

        // Next case: a fresh scene.
        DropScene();
        ClassEvents::ResetAll();
    }
}

TEST_F(GameArcade, AnErrorDuringTheTutorialWaitsForBoth) {
    PlayerPrefs::SetInt("_tutorial5", 0);
    std::vector<std::string> mine, theirs;
    for (int i = 0; i < 5; ++i) mine.push_back(Line(40 + i, 8, 8));
    for (int i = 0; i < 5; ++i) theirs.push_back(Line(50 + i, 6, 6));
    OnlineMatch(mine, theirs);
    Build();
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(arcade->_tutorial); }, 1200));
    EXPECT_EQ(PlayerPrefs::GetInt("_tutorial5", 0), 1);
    KOTRIL_ServerCallback::OnGameCloseMatchError.Raise("late");
    ASSERT_TRUE(arcade->_messageBox);
    const std::string trace = arcade->StateTrace();

    arcade->_messageBox->GetComponent<KOTRIL_FormMessageBox>()->OK();
    Settle(30);
    EXPECT_TRUE(arcade->_tutorial);
    EXPECT_EQ(arcade->StateTrace(), trace);
    Object::Destroy(arcade->_tutorial.Get());
    Settle(60);
    // The exit overlay keeps the step stopped for good.
    EXPECT_EQ(arcade->StateTrace(), trace);
}

TEST_F(GameArcade, TheItalianFirstRoundWaitsForTheVoice) {
    for (bool italian : {true, false}) {
        SCOPED_TRACE(italian ? "it" : "en");
        Ref<GameObject> edition = GameObject::Create("Edition");
        edition->AddComponent<KOTRIL_ITALIAN>()->_isItalian = italian;
        std::vector<std::string> mine, theirs;
        for (int i = 0; i < 5; ++i) mine.push_back(Line(40 + i, 8, 8));
        for (int i = 0; i < 5; ++i) theirs.push_back(Line(50 + i, 6, 6));
        OnlineMatch(mine, theirs);
        Build();
        ASSERT_TRUE(RunTo(State::kActionChooseCards));
        EXPECT_EQ(Util_AudioManager::IsSfxPlay("04 Che la sfida"), italian);
        driver->Step(2);
        EXPECT_EQ(arcade->_state == State::kActionChooseCards, italian);
        ASSERT_TRUE(RunTo(State::kActionWaitingCards, 10));
        EXPECT_FALSE(Util_AudioManager::IsSfxPlay("04 Che la sfida"));
        Object::Destroy(edition.Get());
        DropScene();
    }
}

}  // namespace

namespace {

class DungeonMatch : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        std::vector<std::string> mine;
        for (int i = 0; i < 5; ++i) mine.push_back(Line(1 + i, 9, 9));
        game->Player()->Deck().CreateDeck(Lines(mine));
        PlayerPrefs::SetString("_dungeon_player_cards", "1@2@3@4@5");
        game->MatchId(-2);
    }
    void TearDown() override {
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
        KOTRIL_GameData::DungeonArenaCurrentEnemy.reset();
        MatchFixture::TearDown();
    }
    // An arena match against a master of six cards of power 4.
    static void ArenaMaster(const std::string& name) {
        KOTRIL_GameData::ARENAMODE = true;
        auto enemy = std::make_shared<KOTRIL_DungeonMapNodeAvatar>();
        enemy->_data = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
        enemy->_data->_name = name;
        for (int i = 0; i < 6; ++i) {
            auto card = std::make_shared<KOTRIL_CardProperties>();
            ASSERT_NE(card->InitFromString(Line(20 + i, 4, 4)), -1);
            enemy->_cards.push_back(card);
        }
        KOTRIL_GameData::DungeonArenaCurrentEnemy = enemy;
    }
};

TEST_F(DungeonMatch, ArenaMatchTakesTheMastersName) {
    ArenaMaster("Hydra");
    Build();
    ASSERT_TRUE(RunTo(State::kShowResult, 90)) << arcade->StateTrace();
    EXPECT_EQ(game->PlayerRemoteName(), "Hydra");
    EXPECT_EQ(game->PointsLocal(), 5);
    EXPECT_GE(arcade->_opponentPropertiesCards.size(), 5u);
    EXPECT_TRUE(server->Requests().empty());
}

// Both panels of the match show the score a skip ends it with: the result panel counts up to it, and the
// score panel at the top, which no round has raised, shows it from then on. Pressed before the first round
// or after it has scored.
TEST_F(DungeonMatch, ASkipEndsWithItsScoreOnTheResultAndScorePanels) {
    const struct {
        const char* button;
        bool afterARound;
        const char* score;  // local:remote
    } cases[] = {
        {"Game/SkipAndWin", false, "5:0"},
        {"Game/SkipAndLose", false, "0:5"},
        {"Game/SkipAndWin", true, "5:0"},
    };
    auto text = [](const std::string& path) {
        GameObject* g = GameObject::FindByPath(path);
        return g ? g->GetComponent<TextMesh>()->text : std::string("-");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.afterARound ? " after a round" : ""));
        ArenaMaster("Hydra");
        Build();
        ASSERT_TRUE(RunTo(State::kGame)) << arcade->StateTrace();
        if (c.afterARound) {
            // The first round's point shows on the score panel before the skip.
            ASSERT_TRUE(RunUntil([&] { return text("Game/GameUI/Local/Value") == "1"; }, 60 * 30));
        }
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, c.button));
        ASSERT_TRUE(RunUntil(
            [&] {
                auto* panel = GameObject::FindObjectOfType<KOTRIL_GameResult>();
                return panel && panel->_state == KOTRIL_GameResult::State::kResult;
            },
            60 * 30))
            << arcade->StateTrace();
        const std::string panel = "Game/GameArcade/GameResult/";
        EXPECT_EQ(text(panel + "LocalSkin/Value") + ":" + text(panel + "RemoteSkin/Value"), c.score);
        ASSERT_TRUE(RunTo(State::kActionEndMatch, 10));
        Settle(30);
        EXPECT_EQ(text("Game/GameUI/Local/Value") + ":" + text("Game/GameUI/Remote/Value"), c.score);
        DropScene();
        KOTRIL_GameData::DungeonArenaCurrentEnemy.reset();
        KOTRIL_GameData::ARENAMODE = false;
    }
}

TEST_F(DungeonMatch, CerberoMissionPlaysCerberoCards) {
    KOTRIL_GameData::DUNGEONMODE = true;
    auto m = std::make_unique<KOTRIL_DungeonMenu::Mission>();
    m->_type = DungeonMissionType::kCerbero;
    KOTRIL_DungeonMenu::SetCurrentMission(std::move(m));
    std::vector<std::string> lines;
    for (int i = 0; i < 5; ++i) lines.push_back(Line(30 + i, 3, 3));
    // The built-in parameters, with the master pack replaced.
    AddDungeonPack(*InstallBuiltinDungeonData(), "pack_master", lines);
    Build(true);
    ASSERT_TRUE(RunTo(State::kGame)) << arcade->StateTrace();
    ASSERT_EQ(arcade->_opponentCards.size(), 5u);
    for (const auto& card : arcade->_opponentCards) {
        auto* view = card->GetComponent<KOTRIL_CardEntity>();
        EXPECT_TRUE(view->_isCerbero);
        EXPECT_EQ(view->Properties()->_maxAttack, 5);
        EXPECT_EQ(view->Properties()->_maxDefence, 5);
    }
    for (const auto& card : arcade->_playerCards)
        EXPECT_FALSE(card->GetComponent<KOTRIL_CardEntity>()->_isCerbero);
    ASSERT_TRUE(RunTo(State::kShowResult, 90)) << arcade->StateTrace();
    EXPECT_EQ(arcade->_victoriesCard.size(), 5u);
}

}  // namespace
