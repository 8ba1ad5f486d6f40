// One online visit of the whole hall against the loopback server: the black-card prize of a full counter,
// a favourite added and removed, a search with a challenge, the leaderboard, and the connection lost and
// found again.
#include <gtest/gtest.h>

#include "accounts/favorite_star.h"
#include "accounts/profile_templates.h"
#include "cards/card_black_progress_bar.h"
#include "cards/win_black_card.h"
#include "core/form_message_box.h"
#include "core/model/game_properties.h"
#include "foundation/controller.h"
#include "foundation/texts.h"
#include "hall/classifica.h"
#include "hall/hall_replies.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "hall/sfide_scroll_list.h"
#include "platform/headless/headless_keys.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/services/device.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "server/request.h"
#include "server/safe_save_cards.h"
#include "server/server_fixture.h"
#include "server/server_ping_www.h"
#include "support/hall_support.h"
#include "support/layout_check.h"

namespace {

using C = KOTRIL_MainMenuController;

constexpr const char* kPrize = "@901@b@4204@bkfz@bk_forza@bg_black@0@0@1@1@1@1@0@0@0@3@3@1";

class HallSocialRoad : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        PlayerPrefs::DeleteAll();
        TouchManager::Reset();
        HallSupport::ResetHallStatics();
        KOTRIL_ServerPingWWW::ResetForTests();
        Util_Controller::ResetForTests();
        C::_daily = true;
        // The hall asks the monitor whether the server is there.
        C::IsConnect = [] { return KOTRIL_ServerPingWWW::IsConnect(); };
        for (const char* name : {"FakeMainMenuDeck", "FakeGame"}) SceneManager::Register(name, [] {});
        ReplyOnlineHallVisit(*server, Script(""));
        server->Reply(Script("test_connection.php"), "ok");
        server->Reply(Script("blackcard_counter_get.php"), "10");
        server->ReplyFile(Script("blackcard_counter_reset.php"), "replies/blackcard_counter_reset.xml");
        server->Reply(Script("deck_black.php"),
                      std::string("<result><error id=\"0\"/><card value=\"") + kPrize + "\"/></result>");
        // Beyond the status check's two seconds: the hall waits for them all the same.
        server->Hang(Script("avatar_set_favourite.php"), 2.5, ReadTestData("replies/favourite_set.xml"));
        server->Hang(Script("avatar_delete_favourite.php"), 2.5, ReadTestData("replies/favourite_set.xml"));
        server->Hang(Script("avatar_search.php"), 2.5, ReadTestData("replies/avatar_search.xml"));
        server->Hang(Script("rank.php"), 2.5, ReadTestData("replies/rank_250.xml"));
        server->ReplyFile(Script("avatar_get_favourite.php"), "replies/favourites.xml");
        PlayerPrefs::SetInt("_tutorialFavorite", 1);
        server->Reply(Script("deck_update.php"), "<result><update count=\"1\"/></result>");
        // The figures come after the counter, which the logon shows, has read its value.
        server->Hang(Script("hall.php"), 0.5, ReadTestData("replies/hall.xml"));
        HallSupport::RememberPlayer();
        PlayerPrefs::SetInt("_tutorial1", 1);
        GameObject::Create("Tuning")->AddComponent<KOTRIL_GameProperties>()->ReadText(
            "[CONFIG]\nBLACK_CARD_EVERY=10\n");
        // The monitor has reached the server before the hall opens, as it has in the app.
        GameObject::Create("Ping")->AddComponent<KOTRIL_ServerPingWWW>();
        ASSERT_TRUE(RunUntil([] { return KOTRIL_ServerPingWWW::IsConnect(); }, 300));
        GameObject::Create("Controller")->AddComponent<Util_Controller>();
        // The texts, as the first scene makes them: the loopback server has no table, so the built-in one.
        Device::SetLanguageOverride("en");
        GameObject::Create("Texts")->AddComponent<Util_Texts>();
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        {
            BuildScope scope;
            hall = HallScene::Build(GameObject::Create("MainMenu"));
        }
    }
    void TearDown() override {
        Device::SetLanguageOverride("");
        ServerFixture::TearDown();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
        KOTRIL_ServerPingWWW::ResetForTests();
        HallSupport::ResetHallStatics();
    }
    std::size_t Sent(const char* script) const { return server->RequestsTo(Script(script)).size(); }
    bool Tap(const std::string& path) { return HeadlessTouch::Tap(*driver, path); }
    bool Usable() {
        return RunUntil([this] { return hall->ButtonsEnabled() && !hall->_busy; }, 900);
    }
    std::size_t Index(const char* script) const {
        const auto all = server->Requests();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].path == Script(script)) return i;
        return all.size();
    }

    C* hall = nullptr;
};

TEST_F(HallSocialRoad, AVisitWithThePrizeFavouritesSearchLeaderboardAndALostConnection) {
    // 1. The logon's figure build finds the counter full: it drains, the prize comes, then the reset, then
    // the first prize's overlay.
    ASSERT_TRUE(RunUntil([] { return KOTRIL_GameData::Logon; }, 900));
    ASSERT_TRUE(RunUntil([this] { return hall->_blackCardsWin->GetGameObject()->ActiveSelf(); }, 900))
        << HallSupport::Dump(*hall);
    EXPECT_FALSE(hall->_blackCardCounter->IsFull());
    ASSERT_TRUE(RunUntil([this] { return Sent("blackcard_counter_reset.php") == 1; }, 600));
    EXPECT_GT(Index("blackcard_counter_reset.php"), Index("deck_black.php"));
    EXPECT_EQ(FormsTo("blackcard_counter_reset.php"),
              (std::vector<std::string>{"user_id=42&version=" + KOTRIL_Request::VersionText()}));
    ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(hall->_tutorial); }, 600));
    EXPECT_EQ(HallSupport::ReadOverlay(*driver, *hall),
              (std::vector<std::string>{Util_Texts::getText(3141), Util_Texts::getText(3142)}));
    ASSERT_TRUE(Usable()) << HallSupport::Dump(*hall);

    // 2. A favourite added and removed on an opponent profile's star.
    GameObject* profile = Instantiate(KOTRIL_ProfileTemplates::ServerProfile(), driver->Find("MainMenu"));
    profile->SetActive(true);
    auto* star = profile->Find("favourite")->GetComponent<KOTRIL_FavoriteStar>();
    driver->Step();
    star->_idAvatar = 51;
    ASSERT_TRUE(Tap("MainMenu/AvatarEnemyProfile/favourite/StarOff"));
    ASSERT_TRUE(RunUntil([star] { return star->IsLit(); }, 600));
    ASSERT_TRUE(Tap("MainMenu/AvatarEnemyProfile/favourite/StarOn"));
    driver->Step();
    ASSERT_TRUE(Tap("QuestionBox/button"));
    ASSERT_TRUE(RunUntil([star] { return !star->IsLit(); }, 600));
    EXPECT_EQ(FormsTo("avatar_delete_favourite.php"),
              (std::vector<std::string>{"user_id=42&id_favourite=51"}));
    Object::Destroy(profile);
    driver->Step();

    // The favourites form over the hall, and back.
    ASSERT_TRUE(Tap("MainMenu/BottomButtons/Favorites"));
    ASSERT_TRUE(RunUntil([this] { return hall->_favoriteForm && !hall->_busy; }, 600));
    Settle(3);
    LayoutCheck::Stop("online-favourites", {LayoutCheck::kListEdge});
    ASSERT_TRUE(Tap("MainMenu/FavouritesForm/ButtonExit"));
    ASSERT_TRUE(Usable());

    // 3. A search fills the challenges list; a found player is challenged.
    ASSERT_TRUE(Tap("MainMenu/Buttons/Battle"));
    ASSERT_TRUE(Usable() || RunUntil([this] { return hall->_challengeForm && !hall->_busy; }));
    Settle(3);
    ASSERT_TRUE(Tap("MainMenu/ChallengeForm/Tabs/Avatars"));
    ASSERT_TRUE(RunUntil([this] { return !hall->_busy; }));
    Settle(3);
    ASSERT_TRUE(Tap("MainMenu/ChallengeForm/Tabs/Players/Search"));
    driver->Step();
    LayoutCheck::Stop("online-search", {LayoutCheck::kListEdge});
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "MainMenu/SearchForm/Name", "bob"));
    ASSERT_TRUE(Tap("MainMenu/SearchForm/ButtonSearch"));
    ASSERT_TRUE(RunUntil([this] { return Sent("avatar_search.php") == 1 && !hall->_busy; }, 600));
    Settle(3);
    GameObject* first = hall->_challengeForm->FirstRow();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Find("Skin/Name")->GetComponent<TextMesh>()->text, "Bob");

    // 4. The leaderboard over the challenges form, with the own row at 250, and back.
    ASSERT_TRUE(Tap("MainMenu/ChallengeForm/ButtonRanking"));
    ASSERT_TRUE(RunUntil([this] { return Sent("rank.php") == 1 && !hall->_busy; }, 600));
    Settle(3);
    ASSERT_TRUE(hall->_classificaForm);
    EXPECT_EQ(hall->_classificaForm->_rank->text, Util_Texts::getText(20132) + " 250");
    LayoutCheck::Stop("online-leaderboard", {LayoutCheck::kListEdge});
    ASSERT_TRUE(Tap("MainMenu/LeaderboardForm/ButtonExit"));
    driver->Step();
    ASSERT_TRUE(hall->_challengeForm->GetGameObject()->ActiveSelf());
    ASSERT_TRUE(Tap("MainMenu/ChallengeForm/List/Content/Anchor/RowPlayer/Skin/Button"));
    EXPECT_EQ(game->IdPlayerRemote(), 62);
    EXPECT_TRUE(driver->IsActive("MainMenu/LoadingToDeckGame"));
}

TEST_F(HallSocialRoad, TheServerGoesAwayAndComesBack) {
    ASSERT_TRUE(RunUntil([] { return KOTRIL_GameData::Logon; }, 900)) << HallSupport::Dump(*hall);
    ASSERT_TRUE(RunUntil([this] { return hall->_blackCardsWin->GetGameObject()->ActiveSelf(); }, 900));
    ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(hall->_tutorial); }, 900));
    HallSupport::ReadOverlay(*driver, *hall);
    ASSERT_TRUE(Usable()) << HallSupport::Dump(*hall);
    ASSERT_EQ(hall->_state, C::State::kWaitAction);
    ASSERT_FALSE(hall->_avatars.empty());
    KOTRIL_SafeSaveCards::Save("42", "@1@m@a\n");

    // The reachability script fails: the hall takes the play path, which offers the login again.
    server->Fail(Script("test_connection.php"), 500);
    ASSERT_TRUE(RunUntil([] { return !KOTRIL_ServerPingWWW::IsConnect(); }, 600));
    Settle(3);
    EXPECT_TRUE(hall->_avatars.empty());
    EXPECT_FALSE(driver->IsActive("MainMenu/buttonLogout"));
    // Without the server, practising offline is offered first.
    EXPECT_TRUE(driver->IsActive("MainMenu/MainMenuPraticaAndGioca")) << HallSupport::Dump(*hall);
    EXPECT_EQ(Sent("deck_update.php"), 0u);

    // It answers again: the queued deck save goes once.
    server->Reply(Script("test_connection.php"), "ok");
    ASSERT_TRUE(RunUntil([this] { return Sent("deck_update.php") == 1; }, 600));
    driver->RunFor(5);
    Settle(30);
    EXPECT_EQ(FormsTo("deck_update.php"), (std::vector<std::string>{"user_id=42&count=1&cards=@1@m@a"}));
}

}  // namespace
