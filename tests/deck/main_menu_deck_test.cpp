// The deck screen's frame: the play, back and shop buttons in every mode, the server's answers to the
// match creation and the scene each path leads to.
#include "deck/main_menu_deck.h"

#include <gtest/gtest.h>

#include "core/form_message_box.h"
#include "core/model/italian.h"
#include "core/tutorial.h"
#include "deck/deck_scene.h"
#include "dungeon/dungeon_menu.h"
#include "foundation/texts.h"
#include "hall/pieces/message_partita_creata.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "server/server_fixture.h"

namespace {

// Five animals (1-5), a "1045" animal (6), a special (30) and a Veleno black card (40).
const char* const kDeck =
    "@1@m@4001@l@bear@bg@10@8@1@1@1@1@20@16@0@0@0\n"
    "@2@f@4002@a@frog@bg@10@8@1@1@1@1@20@16@0@0@0\n"
    "@3@m@4003@w@fish@bg@10@8@1@1@1@1@20@16@0@0@0\n"
    "@4@f@4004@v@bird@bg@10@8@1@1@1@1@20@16@0@0@0\n"
    "@5@m@4005@i@ant@bg@10@8@1@1@1@1@20@16@0@0@0\n"
    "@6@m@1045@l@deer@bg@10@8@1@1@1@1@20@16@0@0@0\n"
    "@30@s@4525@l1@sp_land@bg_special@0@0@1@1@1@1@0@0@0@0@0\n"
    "@40@b@4540@bkvn@bk_veleno@bg_black@0@0@1@1@1@1@0@0@0@2@2\n";

// The hall, shop and dungeon scenes have an ".IT" twin for the Italian edition, the two game
// scenes do not. A scene missing from this list is not recorded in loaded, so LeftFor would not
// report it.
const char* const kScenes[] = {"FakeGame",           "FakeGameCerbero",    "FakeMainMenu",
                               "FakeMainMenu.IT",    "FakeBazar",          "FakeBazar.IT",
                               "FakeDungeonGame",    "FakeDungeonGame.IT", "FakeDungeonMenu",
                               "FakeDungeonMenu.IT", "FakeDungeonArena",   "FakeDungeonArena.IT"};

// SetUp prepares the player, the deck and the scene names but no screen. A test first sets the
// mode flags, the match id and the chosen cards, then calls Build, and then presses buttons on
// frame.
class DeckFrame : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // The buttons under test change scenes, and the tests read game afterwards, so both
        // objects have to outlive the scene they were made in.
        DontDestroyOnLoad(game->GetGameObject());
        DontDestroyOnLoad(control->GetGameObject());
        // SetUp can run more than once on the same fixture object, as in the test of the modes, so
        // the record is emptied here.
        loaded.clear();
        for (const char* scene : kScenes) {
            std::string name = scene;
            SceneManager::Register(name, [this, name] { loaded.push_back(name); });
        }
        PlatformRuntime::Install();
        // 9 is the player's own id and 5 the opponent's; both appear again in the request for a
        // new match, "-1;9;5;" and the cards.
        LogOn(9);
        game->IdPlayerRemote(5);
        game->Player()->Deck().CreateDeck(kDeck);
        // The current mission is shared by the whole program and not held by the fixture. It is
        // cleared before and after a test so that none inherits the mission of another.
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
    }
    void TearDown() override {
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
        ServerFixture::TearDown();
    }
    void Build(bool italian = false) {
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        auto* edition = GameObject::Create("Italian");
        edition->AddComponent<KOTRIL_ITALIAN>()->_isItalian = italian;
        DontDestroyOnLoad(edition);
        frame = DeckScene::BuildFrame(GameObject::Create("Deck"), nullptr);
        // One frame passes so that the new components have started before a test presses anything.
        driver->Step(1);
    }
    // Sets the type alone; the other fields of the mission keep their defaults. The menu takes
    // over ownership.
    static void Mission(DungeonMissionType type) {
        auto mission = std::make_unique<KOTRIL_DungeonMenu::Mission>();
        mission->_type = type;
        KOTRIL_DungeonMenu::SetCurrentMission(std::move(mission));
    }
    // The next scene the screen leaves for, or "" when none is loaded within a few seconds.
    std::string LeftFor(int maxFrames = 400) {
        // Counting from the present size keeps scenes from earlier presses out of the answer. A
        // scene loaded before this call is not seen as new, so call it right after the press.
        const std::size_t before = loaded.size();
        RunUntil([&] { return loaded.size() > before; }, maxFrames);
        return loaded.size() > before ? loaded.back() : "";
    }
    // "<no box>" covers a missing frame, box, form or text, and so stays distinct from a box whose
    // text is empty.
    std::string BoxText() {
        GameObject* box = frame ? frame->CurrentMessageBox() : nullptr;
        auto* form = box ? box->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
        return form && form->_text ? form->_text->text : "<no box>";
    }
    // There has to be an open box: nothing here checks for null.
    void PressBoxOK() {
        auto* form = frame->CurrentMessageBox()->GetComponent<KOTRIL_FormMessageBox>();
        form->OK();
        driver->Step(1);
    }
    // Turns every page of the tutorial shown by the frame, once typed out, until it has gone.
    std::vector<std::string> ReadTutorial() {
        std::vector<std::string> pages;
        // The cap ends the loop if a page never finishes typing. The pages read so far are then
        // returned, and the comparison in the test fails instead of hanging.
        for (int i = 0; i < 4000 && frame->CurrentTutorial(); ++i) {
            auto* tutorial = frame->CurrentTutorial()->GetComponent<KOTRIL_Tutorial>();
            if (tutorial->HandShown()) {
                pages.push_back(
                    frame->CurrentTutorial()->Find("skin/Content/Text")->GetComponent<TextMesh>()->text);
                // Press and release lie a frame apart so that the touch is seen down before it
                // goes up. The text was read before this, as the tap turns the page.
                driver->Press({5, 5});
                driver->Step(1);
                driver->Release({5, 5});
            }
            driver->Step(1);
        }
        return pages;
    }

    // A plain pointer into the screen made by the last Build. It does not become null when that
    // screen is destroyed, so call Build again before using it after that.
    KOTRIL_MainMenuDeck* frame = nullptr;
    std::vector<std::string> loaded;
};

// The smallest choice that may start a match: five animals, in the form MatchCardsId takes.
const std::string kFive = "@1@2@3@4@5";

}  // namespace

TEST_F(DeckFrame, ModesCreateTheMatchAndLeaveForTheirScene) {
    struct Case {
        const char* name;
        bool dungeon, arena, offline, italian;
        DungeonMissionType mission;
        int matchId;             // MatchId written by the hall
        const char* startReply;  // online: the match script's reply
        const char* scene;       // the scene left for
        int handedMatchId;       // MatchId once the match starts
        bool fromDeck;           // FromMainMenuDeck afterwards
        int challenged;          // "dungeonAvversariSfidati" afterwards
    };
    // Dungeon, cerbero and arena replace the hall's 7 by -2, offline keeps -1, and accepting keeps
    // the 345 it was given. Only accepting has a server reply. Italian is on in all but the first
    // row, and still the game scenes carry no ".IT".
    const Case cases[] = {
        {"dungeon", true, false, false, false, DungeonMissionType::kEasy, 7, nullptr, "FakeGame", -2, true,
         1},
        {"cerbero", true, false, false, true, DungeonMissionType::kCerbero, 7, nullptr, "FakeGameCerbero", -2,
         false, 1},
        {"arena", false, true, false, true, DungeonMissionType::kArena, 7, nullptr, "FakeGame", -2, true, 1},
        {"offline", false, false, true, true, DungeonMissionType::kEasy, -1, nullptr, "FakeGame", -1, false,
         0},
        {"accepting", false, false, false, true, DungeonMissionType::kEasy, 345,
         "<result><error id=\"0\"/><match id=\"345\"/></result>", "FakeGame", 345, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each mode a fresh game and fresh preferences; otherwise the offline row would find
        // the 1 that the arena row left in "dungeonAvversariSfidati". The first call undoes the
        // framework's own SetUp, and its final TearDown closes the last row, so the calls stay
        // paired.
        TearDown();
        SetUp();
        KOTRIL_GameData::DUNGEONMODE = c.dungeon;
        KOTRIL_GameData::ARENAMODE = c.arena;
        KOTRIL_GameData::OFFLINE = c.offline;
        // Has to come after SetUp, which clears the mission.
        if (c.dungeon || c.arena) Mission(c.mission);
        if (c.offline)
            PlayerPrefs::SetString("user_deck", DeckXml({"1:1:1", "2:1:2", "3:1:3", "4:1:4", "5:1:5"}));
        if (c.startReply) server->Reply(Script("match.php"), c.startReply);
        game->MatchId(c.matchId);
        game->MatchCardsId(kFive);
        Build(c.italian);
        frame->OnPressToGameButton();
        EXPECT_EQ(LeftFor(), c.scene);
        EXPECT_EQ(game->MatchId(), c.handedMatchId);
        EXPECT_EQ(game->FromMainMenuDeck(), c.fromDeck);
        EXPECT_EQ(PlayerPrefs::GetInt("dungeonAvversariSfidati", 0), c.challenged);
        // Despite its name, this becomes 1 in every mode that enters a match, offline and
        // accepting included. A new challenge, which goes to the hall, leaves it at 0.
        EXPECT_EQ(PlayerPrefs::GetInt("__tutorialDungeonMissionAvailableCountBattle", 0), 1);
        if (c.dungeon || c.arena) {
            EXPECT_EQ(PlayerPrefs::GetString("_dungeon_player_cards", ""), kFive);
        }
        if (c.offline) {
            EXPECT_EQ(PlayerPrefs::GetInt("_remoteID", 0), 5);
            EXPECT_NE(PlayerPrefs::GetString("_offline_cards", ""), "");
        }
        if (c.startReply) {
            // Accepting sends just the match id and the cards. Comparing the whole list also
            // proves that a single request went out.
            EXPECT_EQ(FormsTo("match.php"), (std::vector<std::string>{"params=345;" + kFive}));
        }
    }
}

TEST_F(DeckFrame, NewChallengeShowsTheMessageThenTheTutorialTwiceThenGoesToTheHall) {
    server->Reply(Script("match.php"), "<result><error id=\"0\"/><match id=\"88\"/></result>");
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        game->MatchId(-1);
        game->MatchCardsId(kFive);
        // Back to false, since the visit before left it true and the check at the end would then
        // prove nothing.
        game->FromMainMenuDeck(false);
        Build();
        frame->OnPressToGameButton();
        // The message waits for the server's answer, so it cannot be expected right after the
        // press.
        ASSERT_TRUE(RunUntil([&] { return frame->CurrentMessagePartitaCreata() != nullptr; }));
        // The list still holds the requests of earlier visits; the last one belongs to this visit.
        // -1 stands where an accepted match has its id.
        EXPECT_EQ(FormsTo("match.php").back(), "params=-1;9;5;" + kFive);
        EXPECT_NE(GameObject::FindWithTag("MessageBoxPartitaCreata"), nullptr);
        frame->CurrentMessagePartitaCreata()->GetComponent<KOTRIL_MessagePartitaCreata>()->OnPressedOn();
        driver->Step(1);
        EXPECT_EQ(frame->CurrentMessagePartitaCreata(), nullptr);
        // The counter stops at 2: the visits leave 1, 2 and 2. The tutorial follows the message on
        // the first two visits and is gone on the third.
        EXPECT_EQ(PlayerPrefs::GetInt("_creapartita", 0), std::min(visit + 1, 2));
        const auto pages = ReadTutorial();
        if (visit < 2)
            EXPECT_EQ(pages,
                      (std::vector<std::string>{Util_Texts::getText(3200), Util_Texts::getText(3201)}));
        else
            EXPECT_TRUE(pages.empty());
        EXPECT_EQ(LeftFor(), "FakeMainMenu");
        EXPECT_TRUE(game->FromMainMenuDeck());
        EXPECT_EQ(PlayerPrefs::GetInt("__tutorialDungeonMissionAvailableCountBattle", 0), 0);
    }
}

TEST_F(DeckFrame, FewerThanFiveAnimalCardsShowTheBoxAndSendNothing) {
    // Offline, a choice that passes leaves for the game without any server reply.
    KOTRIL_GameData::OFFLINE = true;
    PlayerPrefs::SetString("user_deck", DeckXml({"1:1:1", "2:1:2", "3:1:3", "4:1:4", "5:1:5"}));
    struct Case {
        std::string cards;
        bool starts;
    };
    // Animals are counted, not ids. "@1@2@3@4@30@40" has six ids but four animals and is stopped,
    // while "@1@2@3@4@99" reaches five. In the last row the second 1 does no harm.
    const Case cases[] = {
        {"", false},
        {"@1@2@@3@4", false},            // an empty piece is no card
        {"@1@2@3@4@30@40", false},       // specials and blacks do not count
        {"@1@2@3@4@99", true},           // an id the deck lacks counts as an animal
        {"@1@2@3@4@5@30@40@6@1", true},  // nine ids go as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        game->MatchCardsId(c.cards);
        Build();
        frame->OnPressToGameButton();
        if (c.starts) {
            EXPECT_EQ(BoxText(), "<no box>");
            EXPECT_EQ(LeftFor(), "FakeGame");
            // Leaving for the game has already removed this screen. A row that ends in the box
            // stays on it and has to destroy it by hand below.
            continue;
        }
        // The cards are counted inside the press itself: no frame has passed and the box is
        // already there.
        EXPECT_EQ(BoxText(), Util_Texts::getText(20800));
        EXPECT_EQ(frame->CurrentMessageBox()->GetComponent<KOTRIL_FormMessageBox>()->_caption->text,
                  "QV VADE VUVOVU");
        EXPECT_FALSE(frame->_buttons[2]->Enabled());
        PressBoxOK();
        EXPECT_TRUE(frame->_buttons[2]->Enabled());  // the screen is given back
        // After OK the player stays on the deck screen; 120 frames go by without a scene being
        // loaded.
        EXPECT_EQ(LeftFor(120), "");
        Object::Destroy(frame->GetGameObject()->Parent());
        driver->Step(1);
    }
}

// This box works differently from the five-card one: its OK does not give the screen back but
// leaves for the hall.
TEST_F(DeckFrame, OnlineTransportFailureShowsTheBoxAndStartsNothing) {
    server->Fail(Script("match.php"), 502);
    game->MatchId(-1);
    game->MatchCardsId(kFive);
    Build();
    frame->OnPressToGameButton();
    ASSERT_TRUE(RunUntil([&] { return frame->CurrentMessageBox() != nullptr; }));
    Settle();
    EXPECT_EQ(frame->MatchIdCreated(), -1);
    EXPECT_EQ(game->MatchId(), -1);
    // Neither closing screen may be left active, as no match is about to start.
    for (const char* t : {"LoadingClosingToGame", "LoadingClosing"})
        EXPECT_FALSE(driver->Find(std::string("Deck/Frame/") + t)->ActiveSelf()) << t;
    EXPECT_FALSE(frame->_buttons[0]->Enabled());
    // OK leads to the hall.
    PressBoxOK();
    EXPECT_EQ(LeftFor(), "FakeMainMenu");
}

TEST_F(DeckFrame, PlayTutorialShowsOnceOnlineOnlyBeforeTheRequest) {
    // Black card 40 and the "1045" animal 6 bring up the overlay; kFive alone goes straight to the
    // request, as in the tests above.
    const std::string chosen = kFive + "@40@6";
    server->Reply(Script("match.php"), "<result><error id=\"0\"/><match id=\"88\"/></result>");
    game->MatchId(-1);
    game->MatchCardsId(chosen);
    Build();
    frame->OnPressToGameButton();
    ASSERT_NE(frame->CurrentTutorial(), nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("__tutorialTestRennaAndBlacksCard", 0), 1);
    // Gives a request time to go out, so that the empty list shows it is held back until the
    // overlay has been read.
    Settle();
    EXPECT_TRUE(FormsTo("match.php").empty());
    frame->OnPressToGameButton();  // guarded while the overlay shows
    EXPECT_EQ(ReadTutorial(), (std::vector<std::string>{Util_Texts::getText(3143)}));
    ASSERT_TRUE(RunUntil([&] { return FormsTo("match.php").size() == 1; }));

    // The second time, and offline or in the dungeon at any time, no overlay.
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        // Mode 0 is online with the overlay already shown. In modes 1 and 2 the flag is cleared,
        // so the absence of the overlay there is due to the mode and not to the flag.
        PlayerPrefs::SetInt("__tutorialTestRennaAndBlacksCard", mode == 0 ? 1 : 0);
        KOTRIL_GameData::OFFLINE = mode == 1;
        KOTRIL_GameData::DUNGEONMODE = mode == 2;
        Object::Destroy(frame->GetGameObject()->Parent());
        driver->Step(1);
        Build();
        frame->OnPressToGameButton();
        // The overlay opens within the press, as the first part showed, so null straight after it
        // is enough.
        EXPECT_EQ(frame->CurrentTutorial(), nullptr);
    }
}

TEST_F(DeckFrame, BackAndShopButtonsChooseTheirScene) {
    struct Case {
        const char* name;
        bool dungeon, arena, italian, collection;
        bool mission;
        DungeonMissionType type;
        const char* scene;
        int fromDeck;  // -1: unchanged
    };
    // In the dungeon the mission type decides: kHard returns to the maze room, kMaster and
    // kCerbero to the dungeon menu. Arena mode has a scene of its own, and without either mode the
    // way back is the hall.
    const Case cases[] = {
        {"hall", false, false, false, false, false, DungeonMissionType::kEasy, "FakeMainMenu", 1},
        {"hall it", false, false, true, false, false, DungeonMissionType::kEasy, "FakeMainMenu.IT", 1},
        {"maze room", true, false, false, false, true, DungeonMissionType::kHard, "FakeDungeonGame", 0},
        {"master", true, false, true, false, true, DungeonMissionType::kMaster, "FakeDungeonMenu.IT", 0},
        {"cerbero", true, false, false, false, true, DungeonMissionType::kCerbero, "FakeDungeonMenu", 0},
        {"arena", false, true, true, false, true, DungeonMissionType::kArena, "FakeDungeonArena.IT", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KOTRIL_GameData::DUNGEONMODE = c.dungeon;
        KOTRIL_GameData::ARENAMODE = c.arena;
        if (c.mission) Mission(c.type);
        game->FromMainMenuDeck(true);
        // The flag starts as the opposite of what the row expects, true for 0 and false for 1, so
        // that a button that never wrote it would fail.
        if (c.fromDeck == 1) game->FromMainMenuDeck(false);
        Build(c.italian);
        HeadlessTouch::Tap(*driver, "Deck/Frame/Back");
        // Off from the first tap, so a second one cannot start leaving again.
        EXPECT_FALSE(frame->_buttons[1]->Enabled());
        EXPECT_EQ(LeftFor(), c.scene);
        if (c.fromDeck >= 0) {
            EXPECT_EQ(game->FromMainMenuDeck(), c.fromDeck == 1);
        }
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
    }
    // The last row leaves arena mode on, and the shop button is to be tried outside both modes.
    KOTRIL_GameData::DUNGEONMODE = false;
    KOTRIL_GameData::ARENAMODE = false;
    Build(true);
    frame->OnBazarButton();
    // Set by the press itself, before the scene changes.
    EXPECT_EQ(game->prevPage, "MainMenuDeck");
    EXPECT_EQ(LeftFor(), "FakeBazar.IT");
}

TEST_F(DeckFrame, BackAndPlayDoNothingUnderABoxOrATutorial) {
    game->MatchCardsId("");
    Build();
    frame->OnPressToGameButton();  // the five-card box
    ASSERT_NE(frame->CurrentMessageBox(), nullptr);
    frame->OnPressBackButton();
    frame->OnPressToGameButton();
    EXPECT_EQ(LeftFor(150), "");
    PressBoxOK();
    // Made from the template by the test and not opened by the frame, so the back button has to
    // notice an overlay that the frame did not create itself.
    auto* overlay = Instantiate(frame->_templatesTutorialRight);
    overlay->SetActive(true);
    frame->OnPressBackButton();
    EXPECT_EQ(LeftFor(150), "");
}
