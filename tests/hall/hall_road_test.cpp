// The hall's roads end to end, headless at a fixed step. Online against the loopback server: remembered
// credentials, the card count, the carousel, a figure's challenge, then a match in progress and the
// removal of a received challenge on later visits. Offline through the game's own scenes: hall, deck,
// match and back to the hall.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "accounts/avatar.h"
#include "accounts/favorite_star.h"
#include "app/scene_table.h"
#include "battle/game_arcade.h"
#include "battle/game_result.h"
#include "cards/card_black_progress_bar.h"
#include "cards/card_entity.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "core/tutorial.h"
#include "deck/deck_controller.h"
#include "foundation/controller.h"
#include "foundation/texts.h"
#include "hall/hall_replies.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "hall/sfide_scroll_list.h"
#include "platform/engine/event.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_input.h"
#include "platform/headless/headless_touch.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/services/device.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/toggle.h"
#include "platform/toolkit/touch_manager.h"
#include "server/game_version.h"
#include "server/server_fixture.h"
#include "support/deck_support.h"
#include "support/hall_support.h"
#include "support/layout_check.h"
#include "support/temp_dir.h"

namespace {

using C = KOTRIL_MainMenuController;

// "Root/child/grand" of a live object, for the driver's taps.
std::string PathOf(const GameObject* g) {
    std::string path = g->Name();
    for (const GameObject* p = g->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

// The figure standing in the middle of the stage (on-stage place 1), or null.
KOTRIL_Avatar* MiddleFigure(const C& hall) {
    GameObject* middle = hall._avatarsLocators ? hall._avatarsLocators->GetChild(1) : nullptr;
    for (const Ref<GameObject>& g : hall._avatars)
        if (g && g->Parent() == middle) return g->GetComponent<KOTRIL_Avatar>();
    return nullptr;
}

bool AllStand(const C& hall) {
    for (const Ref<GameObject>& g : hall._avatars) {
        if (!g || !g->Parent()) return false;
        const Vector3 a = g->transform.Position(), b = g->Parent()->transform.Position();
        if (std::abs(a.x - b.x) > 1e-3f || std::abs(a.y - b.y) > 1e-3f) return false;
    }
    return !hall._avatars.empty();
}

class HallRoadOnline : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        PlayerPrefs::DeleteAll();
        TouchManager::Reset();
        HallSupport::ResetHallStatics();
        C::_daily = true;  // this run has seen the daily dialog
        Util_Controller::ResetForTests();
        C::IsConnect = [] { return true; };
        SceneManager::Register("MainMenu", [] {
            auto* cam = GameObject::Create("Camera");
            cam->transform.SetLocalPosition({0, 0, -10});
            cam->SetTag("MainCamera");
            cam->AddComponent<Camera>();
            HallScene::Build(GameObject::Create("MainMenu"));
        });
        for (const char* name : {"FakeMainMenuDeck", "FakeGame"}) SceneManager::Register(name, [] {});
        ReplyOnlineHallVisit(*server, Script(""));
        // What a figure's profile asks: the player's results, and whether they are a favourite (they are).
        server->Reply(Script("get_user_info.php"),
                      "<result><avatar avatar_sex=\"F\" avatar_win=\"3\" avatar_lose=\"2\" avatar_draw=\"1\" "
                      "avatar_power=\"21\"/></result>");
        server->ReplyFile(Script("avatar_get_favourite_by_id.php"), "replies/favourite_status.xml");
        server->Handle(Script("get_count_cards.php"), [this](const FakeRequest&) {
            const int n = ++_counts;
            return FakeResponse{
                200, std::string("<result><cards value=\"") + (n == 1 ? "4" : "5") + "\"/></result>"};
        });
        HallSupport::RememberPlayer();
        GameObject::Create("Controller")->AddComponent<Util_Controller>();
        GameObject::Create("Version")->AddComponent<KOTRIL_GameVersion>();
        // The texts, as the first scene makes them: the loopback server has no table, so the built-in one.
        Device::SetLanguageOverride("en");
        GameObject::Create("Texts")->AddComponent<Util_Texts>();
    }
    void TearDown() override {
        Device::SetLanguageOverride("");
        ServerFixture::TearDown();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
        HallSupport::ResetHallStatics();
    }
    static C* Hall() { return C::Instance().Get(); }
    // Loads the hall scene and waits for its bar with the figures standing.
    void EnterHall() {
        SceneManager::LoadScene("MainMenu");
        ASSERT_TRUE(RunUntil([] { return Hall() && Hall()->ButtonsEnabled() && AllStand(*Hall()); }, 1500))
            << (Hall() ? HallSupport::Dump(*Hall()) : "no hall");
        driver->Step();
    }
    std::size_t Lists() const { return server->RequestsTo(Script("match_filter.php")).size(); }
    // The bar's battle button, and its form with the matches in progress.
    void OpenForm() {
        const std::size_t before = Lists();
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/Buttons/Battle"));
        ASSERT_TRUE(RunUntil(
            [this, before] { return Hall()->_challengeForm && !Hall()->_busy && Lists() == before + 1; }));
        Settle(3);
    }
    std::atomic<int> _counts{0};
};

TEST_F(HallRoadOnline, RememberedLogonFiguresCarouselChallengeMatchAndRemoval) {
    // 1. Remembered credentials: the login, the own avatar, then the deck.
    EnterHall();
    ASSERT_TRUE(KOTRIL_GameData::Logon);
    std::vector<std::string> order;
    for (const FakeRequest& r : server->Requests()) {
        const std::string name = r.path.substr(r.path.rfind('/') + 1);
        if (name == "login.php" || name == "get_avatar.php" || name == "deck.php" || name == "hall.php")
            if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"login.php", "get_avatar.php", "deck.php", "hall.php"}));

    // 2. The count answers 4, then 5: one list of players, after the 5, and eleven figures.
    EXPECT_EQ(_counts.load(), 2);
    EXPECT_EQ(server->RequestsTo(Script("hall.php")).size(), 1u);
    EXPECT_EQ(Hall()->_avatars.size(), 11u);
    LayoutCheck::Stop("online-hall");

    // 3. Forward turns the carousel: another figure comes to the middle, and all stand again.
    KOTRIL_Avatar* before = MiddleFigure(*Hall());
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/Buttons/ForwardHall"));
    ASSERT_TRUE(RunUntil([] { return AllStand(*Hall()); }));
    KOTRIL_Avatar* figure = MiddleFigure(*Hall());
    ASSERT_NE(figure, nullptr);
    EXPECT_NE(figure, before);
    EXPECT_EQ(Hall()->_avatars.size(), 11u);
    LayoutCheck::Stop("online-hall-turned");

    // 4. A tap selects the figure; its challenge control opens the player's profile, which asks the server
    // for the player's results and whether they are a favourite; its Challenge hands the player over to
    // the deck screen.
    const auto data = figure->Data();
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, PathOf(figure->GetGameObject())));
    ASSERT_TRUE(figure->_challengeButton->ActiveSelf());
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, PathOf(figure->_challengeButton.Get())));
    ASSERT_TRUE(RunUntil([] { return Hall()->_infoCharacter && !Hall()->_attendere; }, 600));
    EXPECT_EQ(server->RequestsTo(Script("get_user_info.php")).at(0).Field("user_id"),
              std::to_string(data->_id));
    ASSERT_TRUE(RunUntil([] {
        auto* star = GameObject::FindObjectOfType<KOTRIL_FavoriteStar>();
        return star && star->IsLit();
    }));
    Settle(3);
    EXPECT_EQ(driver->Find("MainMenu/AvatarEnemyProfile/Won")->GetComponent<TextMesh>()->text, "3");
    LayoutCheck::Stop("online-figure-profile");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/AvatarEnemyProfile/Buttons/Challenge"));
    ASSERT_TRUE(RunUntil([] { return SceneManager::CurrentScene() == "FakeMainMenuDeck"; }, 600));
    EXPECT_EQ(game->MatchId(), -1);
    EXPECT_EQ(game->IdPlayerRemote(), data->_id);
    EXPECT_EQ(game->PlayerRemoteName(), data->_name);
    EXPECT_EQ(game->PlayerRemoteAvatar(), data->_index_head);

    // 5. Back in the hall, the match in progress goes to the match with its id.
    EnterHall();
    OpenForm();
    LayoutCheck::Stop("online-challenges");
    ASSERT_TRUE(
        HeadlessTouch::Tap(*driver, "MainMenu/ChallengeForm/List/Content/Anchor/RowMatchCombat/Skin/Button"));
    ASSERT_TRUE(RunUntil([] { return SceneManager::CurrentScene() == "FakeGame"; }, 600));
    EXPECT_EQ(game->MatchId(), 301);

    // 6. Back again: a received challenge is removed, and the waiting list shows again.
    EnterHall();
    OpenForm();
    const std::size_t lists = Lists();
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/ChallengeForm/Tabs/InAttesa"));
    ASSERT_TRUE(RunUntil([this, lists] { return Lists() == lists + 1 && !Hall()->_busy; }));
    Settle(3);
    LayoutCheck::Stop("online-challenges-waiting");
    // The removal asks: No keeps the list, yes removes the challenge.
    std::size_t asked = 0;  // the lists requested when the question last opened
    LayoutCheck::StopAtBox(
        *driver, "online-remove-question",
        {.open =
             [&] {
                 const char* remove =
                     "MainMenu/ChallengeForm/List/Content/Anchor/RowMatchAccept/Skin/ButtonRemove";
                 ASSERT_TRUE(RunUntil([&] { return driver->Exists(remove) && !Hall()->_busy; }));
                 ASSERT_TRUE(HeadlessTouch::Tap(*driver, remove));
                 Settle(3);
                 asked = Lists();
             },
         .last = "button"});
    ASSERT_TRUE(
        RunUntil([&] { return Lists() == asked + 2 && !Hall()->_busy; }));  // in progress, then waiting
    Settle(3);
    ASSERT_EQ(server->RequestsTo(Script("match_delete.php")).size(), 1u);
    EXPECT_EQ(server->RequestsTo(Script("match_delete.php"))[0].Field("match_id"), "401");
    ASSERT_TRUE(Hall()->_challengeForm);
    EXPECT_TRUE(Hall()->_challengeForm->_buttonInAttesa->IsOn());
    EXPECT_TRUE(driver->Exists("MainMenu/ChallengeForm/List/Content/Anchor/RowMatchAccept"));
}

// The offline road in one edition: false for the international one, true for the Italian one (with its
// language).
class HallRoadOffline : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        _oldRoot = DataFolder::Root();
        DataFolder::SetRoot(_data.Path());
        HallSupport::BeginRoad(3);
        AppOptions options;
        options.italian = GetParam();
        SetCurrentOptions(options);
        Device::SetLanguageOverride(GetParam() ? "it" : "en");
        driver = std::make_unique<HeadlessDriver>([] { RegisterScenes(); });
    }
    void TearDown() override {
        driver.reset();
        HallSupport::EndRoad();
        DataFolder::SetRoot(_oldRoot);
        Device::SetLanguageOverride("");
        SetCurrentOptions(AppOptions{});
    }
    // A stop of the road, its picture kept under the edition's prefix.
    void Stop(const std::string& name, const std::vector<LayoutCheck::Exception>& exceptions = {}) {
        LayoutCheck::Stop(std::string(GetParam() ? "it-" : "en-") + name, exceptions);
    }
    // Taps a hall button by path and waits for what it opens.
    void OpenFromHall(const std::string& path, const std::function<bool()>& opened) {
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, path));
        ASSERT_TRUE(driver->RunUntil(opened, 10)) << path << " " << HallSupport::Dump(*Hall());
        driver->Step(60);
    }
    static C* Hall() { return C::Instance().Get(); }
    static KOTRIL_DeckController* Deck() { return KOTRIL_DeckController::Instance().Get(); }
    bool HallStands() {
        return driver->RunUntil(
            [] {
                return SceneManager::CurrentScene() == "MainMenu" && Hall() && Hall()->ButtonsEnabled() &&
                       AllStand(*Hall());
            },
            20);
    }
    void TapOn(GameObject* g) {
        ASSERT_NE(g, nullptr);
        HeadlessInput::PressOn(g);
        driver->Step();
        HeadlessInput::ReleaseOn(g);
        driver->Step();
    }
    // Taps an empty corner every half second, for overlays and the match's waits, until cond holds.
    bool TapUntil(const std::function<bool()>& cond, int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            if (cond()) return true;
            if (frame % 30 == 29) driver->Press({5, 5});
            driver->Step();
            if (frame % 30 == 29) driver->Release({5, 5});
        }
        return cond();
    }
    // Turns the pages of the screen's first-visit tutorials (the first comes once the cards are built) and
    // closes its hints, until none has shown for two seconds; false when they go on for a minute.
    bool CloseHints() {
        int quiet = 0;
        bool seen = false;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            GameObject* overlay = GameObject::FindWithTag("Tutorial");
            auto* tutorial = overlay ? overlay->GetComponent<KOTRIL_Tutorial>() : nullptr;
            if (tutorial && tutorial->HandShown()) {
                driver->Press({5, 5});
                driver->Step();
                driver->Release({5, 5});
            } else if (!overlay && Deck() && Deck()->_messageBox) {
                TapOn(Deck()->_messageBox->Find("OK"));
            }
            seen = seen || overlay;
            quiet = !seen || overlay || (Deck() && Deck()->_messageBox) ? 0 : quiet + 1;
            if (quiet > 120) return true;
            driver->Step();
        }
        return false;
    }
    ScopedTempDir _data{"hall-road"};
    std::filesystem::path _oldRoot;
    std::unique_ptr<HeadlessDriver> driver;
};

TEST_P(HallRoadOffline, HallDeckMatchAndBackToTheHall) {
    const bool italian = GetParam();
    // The first start: the overlays, the offline logon, and a tap closes the daily dialog.
    ASSERT_TRUE(driver->Boot("First"));
    // The Italian edition plays its intro first; a tap skips it.
    ASSERT_TRUE(TapUntil([] { return Hall() && Hall()->_tutorial; }, 60 * 40));
    driver->Step(60);
    Stop("hall-first-visit");
    EXPECT_EQ(HallSupport::ReadOverlay(*driver, *Hall()).size(), 4u);
    ASSERT_TRUE(driver->RunUntil([] { return KOTRIL_GameData::Logon; }, 3));
    if (!italian) {  // the Italian edition has no streak reward
        ASSERT_TRUE(
            driver->RunUntil([] { return Hall()->_dailyObject && Hall()->_dailyObject->ActiveSelf(); }, 3));
        driver->Step(30);
        Stop("daily");
        ASSERT_TRUE(HallSupport::CloseDaily(*driver, *Hall()));
    }
    ASSERT_TRUE(HallStands()) << HallSupport::Dump(*Hall());
    EXPECT_GE(Hall()->_avatars.size(), 6u);
    Stop("hall");

    // The waiting figures stand outside the view: only the three on the stage show.
    const float edge = Camera::Main()->orthographicSize * 1280 / 720;
    for (const Ref<GameObject>& g : Hall()->_avatars) {
        if (!g || g->Parent()->Parent() == Hall()->_avatarsLocators.Get()) continue;
        EXPECT_GT(std::abs(g->transform.Position().x), edge + 1) << g->Name();
    }

    // The profile and the exit question open over the hall, one at a time, and close.
    OpenFromHall("MainMenu/Buttons/Profile", [] { return static_cast<bool>(Hall()->_avatarProfile); });
    Stop("profile");
    // Its editor over it, its buttons clear of the profile's labels; saved, the profile again.
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/AvatarProfile/Buttons/Editor"));
    driver->Step(30);
    ASSERT_TRUE(driver->IsActive("MainMenu/AvatarProfile/AvatarSetup"));
    // The editor's figure is its first child (the profile reads it there), standing on its own panel.
    Stop("profile-editor",
         {{"AvatarSetup/avatar", "the editor's figure stands on its own panel", "overdrawn"}});
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/AvatarProfile/AvatarSetup/Save"));
    ASSERT_TRUE(
        driver->RunUntil([this] { return !driver->Exists("MainMenu/AvatarProfile/AvatarSetup"); }, 3));
    driver->Step(2);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/AvatarProfile/Buttons/Exit"));
    ASSERT_TRUE(HallStands());

    // The black cards button slides the counter in, whole inside the screen's right edge.
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/Buttons/BlackCounter"));
    driver->RunFor(1.5f);
    ASSERT_TRUE(Hall()->_blackCardCounter && Hall()->_blackCardCounter->IsShowed());
    Stop("black-counter");
    ASSERT_TRUE(driver->RunUntil([] { return !Hall()->_blackCardCounter->IsShowing(); }, 8));
    // Offline there are no challenges to list: the battle button hides itself (the online road opens it).
    GameObject* battle = driver->Find("MainMenu/Buttons/Battle");
    ASSERT_NE(battle, nullptr);
    EXPECT_FALSE(battle->ActiveSelf());
    driver->Back();
    ASSERT_TRUE(driver->RunUntil([] { return static_cast<bool>(Hall()->_messageBox); }, 3));
    driver->Step(30);
    // Its OK ends the game, which the road cannot go on from: the offline panels' road tries both answers.
    Stop("exit-question",
         {{"MainMenu/MessageExit", "its OK ends the game; tried through both answers where a road ends",
           "untried box"}});
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/MessageExit/buttonNo"));
    ASSERT_TRUE(HallStands());

    // A figure's challenge: the player's profile, and its Challenge opens the deck screen against them.
    KOTRIL_Avatar* figure = MiddleFigure(*Hall());
    ASSERT_NE(figure, nullptr);
    const int opponent = figure->Data()->_id;
    TapOn(figure->GetGameObject());
    driver->Step(30);
    Stop("figure-chosen");
    TapOn(figure->_challengeButton.Get());
    ASSERT_TRUE(driver->RunUntil([] { return Hall()->_infoCharacter && !Hall()->_attendere; }, 3));
    driver->Step(30);
    Stop("figure-profile");
    TapOn(driver->Find("MainMenu/AvatarEnemyProfile/Buttons/Challenge"));
    ASSERT_TRUE(driver->RunUntil(
        [] {
            return SceneManager::CurrentScene() == "MainMenuDeck" && Deck() &&
                   Deck()->_filter != KOTRIL_DeckController::kNone;
        },
        20));
    ASSERT_TRUE(CloseHints());
    Stop("deck");
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    EXPECT_EQ(game->MatchId(), -1);
    EXPECT_EQ(game->IdPlayerRemote(), opponent);

    // Five animals into the slots, then play.
    std::vector<int> animals;
    for (const auto& c : game->Player()->Deck().CardsAnimals()) animals.push_back(c->ID());
    ASSERT_GE(animals.size(), 5u);
    std::string chosen;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(DeckSupport::DragToSlot(*driver, animals[i], Deck()->_locatorAnimals[i]._locator.Get()));
        chosen += "@" + std::to_string(animals[i]);
        ASSERT_EQ(game->MatchCardsId(), chosen) << "animal " << i;
    }
    Stop("deck-chosen", {LayoutCheck::kListEdge, LayoutCheck::kLoadingMark});
    TapOn(driver->Find("MainMenuDeck/Frame/Play"));
    ASSERT_TRUE(driver->RunUntil([] { return SceneManager::CurrentScene() == "Game"; }, 10));

    // The match plays through to its end, with a stop at its first clash and at its result.
    using S = KOTRIL_GameArcade::State;
    auto arcade = [] { return GameObject::FindObjectOfType<KOTRIL_GameArcade>(); };
    ASSERT_TRUE(
        TapUntil([&] { return arcade() && arcade()->GetState() == S::kActionWaitingAttack; }, 60 * 120));
    driver->Step(20);
    Stop("match-clash");
    ASSERT_TRUE(driver->RunUntil(
        [&] {
            auto* result = GameObject::FindObjectOfType<KOTRIL_GameResult>();
            return result && result->IsDone();
        },
        120));
    Stop("match-result");
    ASSERT_TRUE(
        TapUntil([] { return SceneManager::CurrentScene().rfind("FakeMainMenu", 0) == 0; }, 60 * 300));
    // After the first match the hall has its overlays to read (black cards and the dungeon, then the
    // first match), and logs on again between them.
    ASSERT_TRUE(driver->RunUntil([] { return Hall() && Hall()->_tutorial; }, 10));
    std::size_t pages = 0;
    for (int overlay = 0; overlay < 4 && Hall()->_tutorial; ++overlay) {
        pages += HallSupport::ReadOverlay(*driver, *Hall()).size();
        driver->Step(30);
    }
    EXPECT_GE(pages, 2u);
    EXPECT_FALSE(Hall()->_tutorial);
    ASSERT_TRUE(HallStands()) << (Hall() ? HallSupport::Dump(*Hall()) : "no hall");
    EXPECT_GE(Hall()->_avatars.size(), 6u);
    EXPECT_TRUE(KOTRIL_GameData::Logon);
    Stop("hall-later");

    // The collection, and the back key to the hall.
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/Buttons/Deck"));
    ASSERT_TRUE(driver->RunUntil(
        [] {
            return SceneManager::CurrentScene() == "MainMenuDeckManagement" && Deck() &&
                   Deck()->_filter != KOTRIL_DeckController::kNone;
        },
        20));
    ASSERT_TRUE(CloseHints());
    Stop("collection", {LayoutCheck::kListEdge});
}

INSTANTIATE_TEST_SUITE_P(Editions, HallRoadOffline, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Italian" : "International";
                         });

}  // namespace
