// The hall's favourites form and star, the player search and the leaderboard, against the loopback server.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "accounts/avatar_enemy_profile.h"
#include "accounts/favorite_star.h"
#include "accounts/profile_templates.h"
#include "core/form_message_box.h"
#include "core/model/player.h"
#include "core/screen_templates.h"
#include "core/tutorial.h"
#include "foundation/texts.h"
#include "hall/classifica.h"
#include "hall/filter_button_classifica_avatar.h"
#include "hall/hall_replies.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "hall/preferiti_scroll_list.h"
#include "hall/sfide_scroll_list.h"
#include "hall/template_record.h"
#include "platform/headless/headless_keys.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"
#include "server/request.h"
#include "server/server_fixture.h"
#include "support/hall_support.h"

namespace {

using C = KOTRIL_MainMenuController;
using Star = KOTRIL_FavoriteStar;

// One player entry for a made-up reply. Id, name and wins vary, the rest is fixed. The name goes
// into the XML as it stands, so it must not hold characters such as "&" or a quote.
std::string Player(int id, const std::string& name, int wins) {
    return "<player player_id=\"" + std::to_string(id) + "\" player_name=\"" + name +
           "\" player_sex=\"m\" player_exp=\"10\" player_avatar_hair=\"1\" player_avatar_face=\"2\""
           " player_avatar_dressup=\"3\" player_avatar_dressdown=\"4\" player_avatar_gadget=\"0\""
           " player_color=\"0\" player_game_version=\"1\" player_win=\"" +
           std::to_string(wins) + "\" player_draw=\"0\" player_lose=\"0\"/>";
}

// Wraps entries in a reply with error id 0, the value the tests use for success.
std::string Players(const std::string& players) {
    return "<result><error id=\"0\"/><players>" + players + "</players></result>";
}

// `n` leaderboard entries (ids 1000...), then the own rank.
std::string Ranking(int n, const std::string& ownRank, const std::string& extra = "") {
    // Entry i has id 1000 + i, name "R" + i and 900 - i wins, so the entries already stand in
    // ranking order: the first is R0 with 900 wins. `extra` comes after them, which lets a case
    // put the player's own entry last.
    std::string out = "<result><error id=\"0\"/><players player_rank=\"" + ownRank + "\" player_wins=\"12\">";
    for (int i = 0; i < n; ++i)
        out += "<player player_user_id=\"" + std::to_string(1000 + i) + "\" player_name=\"R" +
               std::to_string(i) + "\" player_wins=\"" + std::to_string(900 - i) +
               "\" player_version=\"1\"/>";
    return out + extra + "</players></result>";
}

// Fixture for the account side of the hall against a loopback server: canned replies for each
// list, a hall with just its account objects, and player 7, "Tester", logged on. A test usually
// calls a button handler or taps, waits with Loaded, and then reads the screen through Rows and
// Info and the requests through Sent.
class HallSocial : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        TouchManager::Reset();
        C::ResetStaticsForTests();
        // The connection check is replaced, so the hall takes the server as reachable without a
        // monitor running.
        C::IsConnect = [] { return true; };
        // The replies are in place before the hall is built, so a list has its answer from the
        // first request on. Tests that need another reply set it again for the same script.
        server->ReplyFile(Script("match_filter.php"), "replies/match_filter_in_progress.xml");
        server->ReplyFile(Script("avatar_filter.php"), "replies/avatar_filter.xml");
        server->ReplyFile(Script("avatar_get_favourite.php"), "replies/favourites.xml");
        server->ReplyFile(Script("avatar_search.php"), "replies/avatar_search.xml");
        server->ReplyFile(Script("rank.php"), "replies/rank_250.xml");
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        // The root is called "Hall", which is why Tap and the paths below begin with that name.
        hall = HallScene::BuildAccountObjects(GameObject::Create("Hall"));
        hall->_tutorialRightTemplate = ScreenTemplates::Tutorial();
        // This overlay stands at the root of the scene, not under "Hall", and starts hidden. The
        // tests recognise a started challenge by its becoming active.
        Ref<GameObject> overlay(GameObject::Create("LoadingToDeckGame"));
        overlay->SetActive(false);
        hall->_loadingToDeckGame = overlay;
        driver->Step(2);
        LogOn(7, "Tester");
    }
    void TearDown() override {
        C::ResetStaticsForTests();
        ServerFixture::TearDown();
        TouchManager::Reset();
    }
    std::size_t Sent(const char* script) const { return server->RequestsTo(Script(script)).size(); }
    // Waits for a list to finish. The two steps come first so that the request has had time to
    // raise _busy; otherwise the wait could end at once, before anything had begun. The result
    // says whether the flag fell in time, and the frames after it let the new rows settle.
    bool Loaded() {
        driver->Step(2);
        const bool ok = RunUntil([this] { return !hall->_busy; });
        Settle(3);
        return ok;
    }
    bool Tap(const std::string& path) { return HeadlessTouch::Tap(*driver, "Hall/" + path); }
    // The rows of a form's list top to bottom: "Position Name Info", " off" without a usable challenge
    // control (hidden, or its disabled look shown instead).
    std::vector<std::string> Rows(const std::string& form) const {
        std::vector<std::string> out;
        // A form that is absent or has no list gives no rows, so an empty result alone does not
        // prove that the form is open.
        GameObject* at = driver->Find("Hall/" + form + "/List/Content/Anchor");
        // The rows are nested, each inside the one before it, as the path
        // "Anchor/RowPlayer/RowPlayer" shows for the second. NextRow therefore goes one level
        // deeper each time and gives null after the last.
        for (GameObject* row = at ? KOTRIL_ScrollListForm::NextRow(at) : nullptr; row;
             row = KOTRIL_ScrollListForm::NextRow(row)) {
            std::string line;
            // Position is found on leaderboard rows and skipped where a row lacks it. With "1. "
            // and "Ada1" the line becomes "1. Ada1"; a favourites row gives the bare name.
            for (const char* label : {"Skin/Position", "Skin/Name"})
                if (GameObject* g = row->Find(label)) line += g->GetComponent<TextMesh>()->text;
            if (!row->Find("Skin/Button")->ActiveSelf()) line += " off";
            out.push_back(line);
        }
        return out;
    }
    std::string Info(const std::string& form) const {
        GameObject* g = driver->Find("Hall/" + form + "/Info");
        // The marker keeps a hidden or missing text apart from one that is shown but empty.
        return g && g->ActiveInHierarchy() ? g->GetComponent<TextMesh>()->text : "<no info>";
    }
    // The challenges form on its players tab, then the search form.
    void OpenSearch() {
        // The search button is on the players tab, so the challenges form and then that tab have
        // to load first. Both loads send requests, so tests that count list requests must take
        // their starting count after this call.
        hall->HandleButton_OnButtonBattle();
        ASSERT_TRUE(Loaded());
        ASSERT_TRUE(Tap("ChallengeForm/Tabs/Avatars"));
        ASSERT_TRUE(Loaded());
        ASSERT_TRUE(Tap("ChallengeForm/Tabs/Players/Search"));
        driver->Step();
        ASSERT_TRUE(driver->IsActive("Hall/SearchForm"));
    }
    bool Search(const std::string& name) {
        // The search button is tapped only if the typing succeeded.
        return HeadlessKeys::Type(*driver, "Hall/SearchForm/Name", name) && Tap("SearchForm/ButtonSearch");
    }

    C* hall = nullptr;
};

// ---- Favourites ----

TEST_F(HallSocial, TheFirstFavouritesPressShowsItsOverlayThenTheForm) {
    // No "_tutorialFavorite" is stored yet, so the press shows the explanation first and holds the
    // form back until it has been read. Tests that want the form at once store a 1 under that key.
    hall->HandleButtons_OnButtonFavorites();
    ASSERT_TRUE(hall->_tutorial);
    EXPECT_FALSE(hall->_favoriteForm);
    EXPECT_FALSE(hall->ButtonsEnabled());
    // ReadOverlay also takes the player through the overlay, which is why the form is expected
    // straight after it.
    EXPECT_EQ(HallSupport::ReadOverlay(*driver, *hall),
              (std::vector<std::string>{Util_Texts::getText(3111), Util_Texts::getText(3112)}));
    ASSERT_TRUE(hall->_favoriteForm);
    ASSERT_TRUE(Loaded());
    // Most wins first; the player's own row cannot challenge.
    EXPECT_EQ(Rows("FavouritesForm"), (std::vector<std::string>{"Rino", "Tester off", "Pia"}));
    EXPECT_TRUE(
        driver->IsActive("Hall/FavouritesForm/List/Content/Anchor/RowPlayer/RowPlayer/Skin/ButtonDisable"));
    // The fields are compared with their order: the player's id, the limit of 50 entries, then the
    // version.
    EXPECT_EQ(server->RequestsTo(Script("avatar_get_favourite.php"))[0].form,
              (std::vector<std::pair<std::string, std::string>>{
                  {"user_id", "7"}, {"count", "50"}, {"version", KOTRIL_Request::VersionText()}}));
    ASSERT_TRUE(Tap("FavouritesForm/ButtonExit"));
    driver->Step();
    EXPECT_FALSE(hall->_favoriteForm);
    EXPECT_TRUE(hall->ButtonsEnabled());

    hall->HandleButtons_OnButtonFavorites();  // at once the second time
    EXPECT_FALSE(hall->_tutorial);
    EXPECT_TRUE(hall->_favoriteForm);
}

// The form is left while its reply is still on the way. The flag belongs to the hall, so it has to
// fall although the form that asked is gone; if it stayed up, the hall would remain busy.
TEST_F(HallSocial, AFavouritesFormLeftDuringItsRequestStillFreesTheFlag) {
    PlayerPrefs::SetInt("_tutorialFavorite", 1);
    server->Hang(Script("avatar_get_favourite.php"), 0.4, ReadTestData("replies/favourites.xml"));
    hall->HandleButtons_OnButtonFavorites();
    // Leaving has to happen in the middle of the request, so the test waits until it has begun.
    // The 0.4 second delay keeps it open long enough.
    ASSERT_TRUE(RunUntil([this] { return hall->_busy; }));
    EXPECT_TRUE(hall->_favoriteForm->_buttonExit->Enabled());
    hall->_favoriteForm->Handle_OnExit();
    ASSERT_TRUE(RunUntil([this] { return !hall->_busy; }));
    Settle(3);
    // The late reply must not make rows for a form that no longer exists.
    EXPECT_TRUE(GameObject::FindObjectsOfType<KOTRIL_TemplateRecord>(true).empty());
}

TEST_F(HallSocial, OfflineTheFavouritesListSendsNothingAndShowsItsEmptyText) {
    KOTRIL_GameData::OFFLINE = true;
    PlayerPrefs::SetInt("_tutorialFavorite", 1);
    hall->HandleButtons_OnButtonFavorites();
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Sent("avatar_get_favourite.php"), 0u);
    EXPECT_TRUE(Rows("FavouritesForm").empty());
    // Offline the list ends in the same state as an empty reply: text 14 on show and the waiting
    // sign gone.
    EXPECT_EQ(Info("FavouritesForm"), Util_Texts::getText(14));
    EXPECT_FALSE(driver->IsActive("Hall/FavouritesForm/Attendere"));
}

TEST_F(HallSocial, AFavouriteRowChallengesThePlayerAndClosesTheForm) {
    PlayerPrefs::SetInt("_tutorialFavorite", 1);
    hall->HandleButtons_OnButtonFavorites();
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(Tap("FavouritesForm/List/Content/Anchor/RowPlayer/Skin/Button"));
    driver->Step();
    // The first row, Rino, has id 52. The match id stays at -1, as the challenge does not continue
    // a match from a list.
    EXPECT_EQ(game->IdPlayerRemote(), 52);
    EXPECT_EQ(game->MatchId(), -1);
    EXPECT_FALSE(hall->_favoriteForm);
    EXPECT_TRUE(driver->IsActive("LoadingToDeckGame"));
}

// ---- The star ----

class FavouriteStar : public HallSocial {
protected:
    // Puts an opponent's profile under the hall, so that its star can be tapped through the same
    // "Hall/" paths. The profile has no player yet; each test sets the star's id or gives the
    // profile a record.
    void SetUp() override {
        HallSocial::SetUp();
        profileObject = Instantiate(KOTRIL_ProfileTemplates::ServerProfile(), driver->Find("Hall"));
        profileObject->SetActive(true);
        profile = profileObject->GetComponent<KOTRIL_AvatarEnemyProfile>();
        star = profileObject->Find("favourite")->GetComponent<Star>();
        driver->Step();
    }
    // The face to press is the one on show: StarOff on an unlit star adds the player, StarOn on a
    // lit one asks about removing.
    bool Press(const char* face) { return Tap(std::string("AvatarEnemyProfile/favourite/") + face); }
    std::string Look() const { return star->IsLit() ? "lit" : "unlit"; }
    bool ChallengeEnabled() const {
        return profileObject->Find("Buttons/Challenge")->GetComponent<BoxCollider>()->Enabled();
    }
    GameObject* profileObject = nullptr;
    KOTRIL_AvatarEnemyProfile* profile = nullptr;
    Star* star = nullptr;
};

// The offline list is one string in which each entry is "#" and an id. Ids are compared as whole
// entries, so 12 is not found inside 120 nor 40 inside 400.
TEST(FavouriteStarList, TheOfflineListKeepsWholeEntries) {
    EXPECT_EQ(Star::OfflineAdd("", 12), "#12");
    EXPECT_EQ(Star::OfflineAdd("#12", 40), "#12#40");
    EXPECT_EQ(Star::OfflineAdd("#12#40", 12), "#12#40");  // never twice
    // 12 is the beginning of 120 but not an entry of its own, so it is added. The unreadable "x"
    // stays where it is.
    EXPECT_EQ(Star::OfflineAdd("#120#x", 12), "#120#x#12");
    EXPECT_EQ(Star::OfflineRemove("#12#1", 1), "#12");
    EXPECT_EQ(Star::OfflineRemove("#12#40", 12), "#40");
    // The entries are 12, x, an empty one and 40. Taking out 40 leaves the first three, and the
    // empty one still has its "#" at the end.
    EXPECT_EQ(Star::OfflineRemove("#12#x##40", 40), "#12#x#");  // the junk stays
    // Removing takes out every copy of the id, not just the first.
    EXPECT_EQ(Star::OfflineRemove("#7#7", 7), "");
    EXPECT_TRUE(Star::OfflineHas("#12#40", 40));
    EXPECT_FALSE(Star::OfflineHas("#12#400", 40));
    EXPECT_TRUE(Star::OfflineHas("#12#x##40", 40));
    // An empty list has no entries, and in particular nothing that reads as id 0.
    EXPECT_FALSE(Star::OfflineHas("", 0));
    std::string hundred;
    // Builds exactly a hundred entries, so whatever is appended below is number 101.
    for (int i = 0; i < 100; ++i) hundred += "#1";
    EXPECT_TRUE(Star::OfflineHas(hundred + "#1", 1));
    EXPECT_FALSE(Star::OfflineHas(hundred + "#2", 2));  // the check reads the first hundred
}

TEST_F(FavouriteStar, OfflineTheStarKeepsItsListInTheStoredPreferences) {
    KOTRIL_GameData::OFFLINE = true;
    EXPECT_EQ(Look(), "unlit");
    star->_idAvatar = 12;
    // Adding takes effect at once, without a question; removing further down asks first.
    ASSERT_TRUE(Press("StarOff"));
    Settle(2);
    EXPECT_EQ(PlayerPrefs::GetString(Star::kOfflineKey), "#12");
    EXPECT_EQ(Look(), "lit");
    ASSERT_TRUE(Press("StarOn"));  // the question
    driver->Step();
    ASSERT_TRUE(star->_question);
    star->_question->OK();
    Settle(2);
    EXPECT_EQ(PlayerPrefs::GetString(Star::kOfflineKey), "");
    EXPECT_EQ(Look(), "unlit");
    EXPECT_TRUE(server->Requests().empty());
    PlayerPrefs::SetString(Star::kOfflineKey, "#12#40");
    // Offline the routine reads the stored list and sets the look before it first waits, so no
    // frame is needed before the check.
    star->StartRoutine(Star::__getStatus(Ref<Star>(star), 40));
    EXPECT_EQ(Look(), "lit");
    // 4 is the start of the stored 40 but not an entry, so the star goes out again.
    star->StartRoutine(Star::__getStatus(Ref<Star>(star), 4));
    EXPECT_EQ(Look(), "unlit");
}

// Offline the star reads its look from the stored list as soon as a profile gives it its player, also when
// the profile is made and given its player in one frame, before the star has started.
TEST_F(FavouriteStar, OfflineAProfileShowsAStoredFavouriteLit) {
    KOTRIL_GameData::OFFLINE = true;
    PlayerPrefs::SetString(Star::kOfflineKey, "#12#105");
    // Two players of the built-in hall list, so that each profile finds its player.
    for (const auto& [id, look] : {std::pair{105, "lit"}, std::pair{104, "unlit"}}) {
        SCOPED_TRACE(id);
        GameObject* g = Instantiate(KOTRIL_ProfileTemplates::ServerProfile(), driver->Find("Hall"));
        auto record = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
        record->_id = id;
        // The player is given in the same frame as the clone is made, before any step. The id has
        // to survive the star's own start, which the check of _idAvatar below confirms.
        g->GetComponent<KOTRIL_AvatarEnemyProfile>()->SetData(record);
        driver->Step(2);
        auto* fresh = g->Find("favourite")->GetComponent<Star>();
        EXPECT_EQ(fresh->IsLit() ? "lit" : "unlit", std::string(look));
        EXPECT_EQ(fresh->_idAvatar, id);
        Object::Destroy(g);
        driver->Step();
    }
    // Neither profile asked the server for the status; the look came from the stored list.
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(FavouriteStar, NoToTheQuestionRaisesBothEventsAndKeepsTheStarLit) {
    server->ReplyFile(Script("avatar_set_favourite.php"), "replies/favourite_set.xml");
    star->_idAvatar = 40;
    ASSERT_TRUE(Press("StarOff"));
    // Online the star lights when the reply arrives and not at the press, so the test has to wait
    // for it.
    ASSERT_TRUE(RunUntil([this] { return star->IsLit(); }));
    EXPECT_EQ(
        FormsTo("avatar_set_favourite.php"),
        (std::vector<std::string>{"user_id=7&id_favourite=40&version=" + KOTRIL_Request::VersionText()}));
    ASSERT_TRUE(Press("StarOn"));
    driver->Step();
    // While the question is open, both the profile's Challenge button and the star itself are off.
    // The answer No has to bring both back.
    EXPECT_FALSE(ChallengeEnabled());
    EXPECT_FALSE(star->_starOn->GetComponent<TouchItem>()->Enabled());
    // The question box stands at the root of the scene, so the fixture's Tap, which puts "Hall/"
    // in front, cannot reach it.
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "QuestionBox/buttonNo"));
    driver->Step();
    EXPECT_TRUE(ChallengeEnabled());
    EXPECT_TRUE(star->_starOn->GetComponent<TouchItem>()->Enabled());
    EXPECT_EQ(Look(), "lit");
    // Frames pass before the count, so that a removal sent late would still be noticed.
    Settle();
    EXPECT_EQ(Sent("avatar_delete_favourite.php"), 0u);
}

TEST_F(FavouriteStar, OnlineTheLookFollowsOnlyWhatTheServerTook) {
    // `litBefore` is the look before the reply. Where a reply should change the star, the case
    // starts from the opposite look; where it should not, `after` equals the start. A status with
    // a count of 0 or an unreadable count puts the star out, while a refused status leaves it lit.
    const struct {
        const char* name;
        const char* script;
        std::string reply;
        bool litBefore;
        std::string after;
    } cases[] = {
        {"add taken", "avatar_set_favourite.php", "<result><error id=\"0\"/></result>", false, "lit"},
        {"add refused", "avatar_set_favourite.php", "<result><error id=\"-3\"/></result>", false, "unlit"},
        {"add not XML", "avatar_set_favourite.php", "oops <", false, "unlit"},
        {"removal taken", "avatar_delete_favourite.php", "<result><error id=\"0\"/></result>", true, "unlit"},
        {"removal refused", "avatar_delete_favourite.php", "<result><error id=\"-3\"/></result>", true,
         "lit"},
        {"status found", "avatar_get_favourite_by_id.php", ReadTestData("replies/favourite_status.xml"),
         false, "lit"},
        {"status count 0", "avatar_get_favourite_by_id.php", "<result><players count=\"0\"/></result>", true,
         "unlit"},
        {"status count junk", "avatar_get_favourite_by_id.php", "<result><players count=\"x\"/></result>",
         true, "unlit"},
        {"status refused", "avatar_get_favourite_by_id.php", "<result><error id=\"-3\"/></result>", true,
         "lit"},
    };
    for (const auto& c : cases) {
        // Each case gets a new server and a new star, so the wait for exactly one request starts
        // from 0. The reply must be set after this, as it belongs to the new server.
        TearDown();
        SetUp();
        server->Reply(Script(c.script), c.reply);
        // The look is set by hand on both faces, because one shows when the other is hidden.
        star->_starOn->SetActive(c.litBefore);
        star->_starOff->SetActive(!c.litBefore);
        const std::string script = c.script;
        if (script == "avatar_set_favourite.php") {
            star->_idAvatar = 40;
            star->AddToFavourite();
        } else if (script == "avatar_delete_favourite.php") {
            star->_idAvatar = 40;
            // Removes without the question, which has its own test; here just the reply matters.
            star->RemoveFromFavouriteWithOutAlert();
        } else {
            // The profile given its player asks for the star's look.
            auto data = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
            data->_id = 40;
            profile->SetData(data);
        }
        ASSERT_TRUE(RunUntil([this, c] { return Sent(c.script) == 1; })) << c.name;
        // The wait above ends when the request has reached the server. These frames let the reply
        // come back and be handled before the look is read.
        Settle(5);
        EXPECT_EQ(Look(), c.after) << c.name;
        if (script == "avatar_get_favourite_by_id.php") {
            EXPECT_EQ(FormsTo(c.script), (std::vector<std::string>{"user_id=7&avatar_id=40&version=" +
                                                                   KOTRIL_Request::VersionText()}))
                << c.name;
        }
    }
}

TEST_F(FavouriteStar, AStatusWithoutReplyWithinTwoSecondsReportsAndKeepsTheLook) {
    // The reply is held for 30 seconds, far beyond the two-second limit, so the limit must be what
    // ends the wait.
    server->Hang(Script("avatar_get_favourite_by_id.php"), 30.0,
                 ReadTestData("replies/favourite_status.xml"));
    star->_starOn->SetActive(false);
    star->_starOff->SetActive(true);
    star->SetAvatar(40);
    ASSERT_TRUE(RunUntil([this] { return Sent("avatar_get_favourite_by_id.php") == 1; }));
    // The two runs add up to 2.2 seconds: at 1.8 nothing may have been reported, and 0.4 later the
    // limit has passed.
    driver->RunFor(1.8f);
    EXPECT_TRUE(events.empty());
    driver->RunFor(0.4f);
    // Events are recorded as text, so the check looks for the name at the start of each and wants
    // exactly one.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("OnRegisterError(", 0) == 0; }),
              1);
    Settle(30);
    EXPECT_EQ(Look(), "unlit");
    // Without a logged-on player nothing is asked.
    game->Player()->Properties(nullptr);
    star->SetAvatar(41);
    Settle(10);
    EXPECT_EQ(Sent("avatar_get_favourite_by_id.php"), 1u);
}

// ---- Search ----

TEST_F(HallSocial, TheSearchSendsTheTrimmedNameIntactAndListsTheFoundPlayersByWins) {
    OpenSearch();
    ASSERT_TRUE(Search("  bob  "));
    ASSERT_TRUE(Loaded());
    // A search that was sent closes its form by itself; the results go into the challenges form
    // below it.
    EXPECT_FALSE(hall->_formSearch);
    EXPECT_FALSE(driver->Exists("Hall/SearchForm"));
    EXPECT_EQ(server->RequestsTo(Script("avatar_search.php")).back().form,
              (std::vector<std::pair<std::string, std::string>>{{"username", "bob"},
                                                                {"version", KOTRIL_Request::VersionText()}}));
    EXPECT_EQ(Rows("ChallengeForm"), (std::vector<std::string>{"Bob", "Bobby"}));  // 8 and 3 wins
    EXPECT_TRUE(hall->_challengeForm->_buttonExit->Enabled());

    // A found player is challenged like any other.
    ASSERT_TRUE(Tap("ChallengeForm/List/Content/Anchor/RowPlayer/Skin/Button"));
    driver->Step();
    // Bob, the first row, has id 62. Challenging him closes the challenges form as well.
    EXPECT_EQ(game->IdPlayerRemote(), 62);
    EXPECT_FALSE(hall->_challengeForm);

    // A new hall and server for the second name, as the challenge has closed the forms of the
    // first.
    TearDown();
    SetUp();
    OpenSearch();
    // "&" and "=" separate fields in a form body, and the space and accented letters need encoding
    // too. Sent raw, the name would be cut at "&" and arrive as "R".
    const std::string name = "R&D=é ü";
    ASSERT_TRUE(Search(name));
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(server->RequestsTo(Script("avatar_search.php")).back().Field("username"), name);
}

TEST_F(HallSocial, ABlankNameSendsNothingAndKeepsTheForm) {
    OpenSearch();
    // Search is true because the typing and the tap both worked; it does not say that a request
    // was sent.
    ASSERT_TRUE(Search("   "));
    Settle(5);
    EXPECT_TRUE(driver->IsActive("Hall/SearchForm"));
    EXPECT_EQ(Sent("avatar_search.php"), 0u);
    EXPECT_FALSE(hall->_busy);
}

TEST_F(HallSocial, SearchRepliesWithoutOthersLeaveTheEmptyPlayersText) {
    // Five ways to end without a row. In the first the reply does hold a player, but it is the
    // searcher, id 7, who is left out of the results.
    const struct {
        const char* name;
        std::function<void(FakeServer&, const std::string&)> serve;
        bool offline;
    } cases[] = {
        {"only the player",
         [](FakeServer& s, const std::string& p) { s.Reply(p, Players(Player(7, "Tester", 4))); }, false},
        {"not XML", [](FakeServer& s, const std::string& p) { s.Reply(p, "<result"); }, false},
        {"no players",
         [](FakeServer& s, const std::string& p) { s.Reply(p, "<result><error id=\"0\"/></result>"); },
         false},
        {"transport failure", [](FakeServer& s, const std::string& p) { s.Fail(p, 500); }, false},
        {"offline", [](FakeServer&, const std::string&) {}, true},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        c.serve(*server, Script("avatar_search.php"));
        OpenSearch();
        // Going offline comes after OpenSearch, so the lists that lead to the search form still
        // load from the server and just the search itself is offline.
        KOTRIL_GameData::OFFLINE = c.offline;
        ASSERT_TRUE(Search("Tester")) << c.name;
        ASSERT_TRUE(Loaded()) << c.name;
        EXPECT_TRUE(Rows("ChallengeForm").empty()) << c.name;
        EXPECT_EQ(Info("ChallengeForm"), Util_Texts::getText(14)) << c.name;
        // The failing replies were really asked for once; offline the search ends without a
        // request.
        EXPECT_EQ(Sent("avatar_search.php"), c.offline ? 0u : 1u) << c.name;
        EXPECT_TRUE(hall->_challengeForm->_buttonExit->Enabled()) << c.name;
    }
}

TEST_F(HallSocial, AListAskedDuringASearchWaitsForIt) {
    OpenSearch();
    server->Hang(Script("avatar_search.php"), 2.0, ReadTestData("replies/avatar_search.xml"));
    // Opening the players tab has already asked for this list, so the test compares with the count
    // at this point and not with 0.
    const std::size_t lists = Sent("avatar_filter.php");
    ASSERT_TRUE(Search("bob"));
    ASSERT_TRUE(RunUntil([this] { return Sent("avatar_search.php") == 1; }));
    // The handler is called directly while the search is held open for 2 seconds. The request has
    // to wait its turn and must not be dropped.
    hall->HandleChallenge_OnFilterAvatarsAll(nullptr);
    Settle(10);
    EXPECT_EQ(Sent("avatar_filter.php"), lists);  // still waiting for the search
    // Both conditions are needed: the count shows that the waiting list was sent, the flag that
    // its reply has been handled.
    ASSERT_TRUE(RunUntil([this, lists] { return Sent("avatar_filter.php") == lists + 1 && !hall->_busy; }));
    Settle(3);
    // The list came after the search's rows were made.
    EXPECT_EQ(Rows("ChallengeForm"), (std::vector<std::string>{"Bob", "Bobby", "Rino", "Pia"}));
}

// ---- Leaderboard ----

TEST_F(HallSocial, BeyondTheFirstHundredTheOwnRowComesLastInYellow) {
    hall->HandleButton_OnButtonBattle();
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(Tap("ChallengeForm/ButtonRanking"));
    // The challenges form is hidden but kept, so that the leaderboard's exit can show it again.
    EXPECT_FALSE(hall->_challengeForm->GetGameObject()->ActiveSelf());
    ASSERT_TRUE(hall->_classificaForm);
    EXPECT_FALSE(hall->_classificaForm->_buttonExit->Enabled());  // while it loads
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(server->RequestsTo(Script("rank.php"))[0].form,
              (std::vector<std::pair<std::string, std::string>>{
                  {"user_id", "7"}, {"version", KOTRIL_Request::VersionText()}, {"count", "100"}}));
    const auto rows = Rows("LeaderboardForm");
    // The hundred entries asked for and one more row for the player, whose rank of 250 lies
    // outside them. That row carries its real rank, so the numbers go from 100 straight to 250.
    ASSERT_EQ(rows.size(), 101u);
    EXPECT_EQ(rows[0], "1. Ada1");
    EXPECT_EQ(rows[99], "100. Max100");
    EXPECT_EQ(rows[100], "250. Tester off");
    auto* own = driver->Find("Hall/LeaderboardForm/List/Content/Anchor")
                    ->GetComponentInChildren<KOTRIL_TemplateRecord>();
    // Starting from the first row, a hundred moves lead to the row at index 100, the 101st and
    // last.
    for (int i = 0; i < 100; ++i)
        own = KOTRIL_ScrollListForm::NextRow(own->GetGameObject())->GetComponent<KOTRIL_TemplateRecord>();
    GameObject* last = own->GetGameObject();
    // The player's own row here shows neither the button nor its disabled look, unlike the own row
    // among the favourites, which shows the disabled one.
    EXPECT_FALSE(last->Find("Skin/ButtonDisable")->ActiveSelf());
    EXPECT_EQ(last->Find("Skin/Position")->GetComponent<TextMesh>()->GetColor(),
              KOTRIL_FilterButtonClassificaAvatar::kOwnColor);
    EXPECT_EQ(last->Find("Skin/Name")->GetComponent<TextMesh>()->GetColor(),
              KOTRIL_FilterButtonClassificaAvatar::kOwnColor);
    EXPECT_EQ(last->Find("Skin/Info")->GetComponent<TextMesh>()->text, "12");
    EXPECT_EQ(hall->_classificaForm->_rank->text, Util_Texts::getText(20132) + " 250");
    EXPECT_EQ(hall->_classificaForm->_rankShadow->text, Util_Texts::getText(20132) + " 250");
    EXPECT_TRUE(hall->_classificaForm->_buttonExit->Enabled());
    // The exit shows the challenges form again.
    ASSERT_TRUE(Tap("LeaderboardForm/ButtonExit"));
    driver->Step();
    EXPECT_FALSE(hall->_classificaForm);
    EXPECT_TRUE(hall->_challengeForm->GetGameObject()->ActiveSelf());
    driver->RunFor(0.6f);
    // Opened from the bar, the leaderboard gives the buttons back within 0.6 seconds of its exit.
    // Here the challenges form is still open, so after the same time they must still be off.
    EXPECT_FALSE(hall->ButtonsEnabled());
}

TEST_F(HallSocial, LeaderboardRepliesOfEveryShape) {
    // In the first case 41 entries and the player's own make 42 rows; as the player is among them,
    // no extra row and no rank text appear. With 130 entries the list keeps 100 and adds the own
    // row, 101 in all. A rank that is not a number empties the list although three entries came.
    const struct {
        const char* name;
        std::string reply;
        std::size_t rows;
        std::string last;
        std::string rank;
    } cases[] = {
        {"own rank 42, the player among them",
         Ranking(41, "42", "<player player_user_id=\"7\" player_name=\"Tester\" player_wins=\"5\"/>") + "",
         42, "42. Tester off", ""},
        {"own rank not a number", Ranking(3, "x"), 0, "", ""},
        {"more than a hundred", Ranking(130, "250"), 101, "250. Tester off",
         Util_Texts::getText(20132) + " 250"},
        {"empty", Ranking(0, "-1"), 0, "", ""},
        {"not XML", "<result", 0, "", ""},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        server->Reply(Script("rank.php"), c.reply);
        hall->HandleButtons_OnButtonLeaderboard();
        ASSERT_TRUE(Loaded()) << c.name;
        const auto rows = Rows("LeaderboardForm");
        ASSERT_EQ(rows.size(), c.rows) << c.name;
        // front and back need at least one row, and three of the cases have none.
        if (!rows.empty()) {
            EXPECT_EQ(rows.front(), "1. R0") << c.name;
            EXPECT_EQ(rows.back(), c.last) << c.name;
        }
        if (rows.size() > 100) {
            // Index 99 is the last of the hundred kept entries. R100 to R129 are cut, and the own
            // row follows at index 100.
            EXPECT_EQ(rows[99], "100. R99") << c.name;
        }
        EXPECT_EQ(hall->_classificaForm->_rank->text, c.rank) << c.name;
        EXPECT_EQ(Info("LeaderboardForm"), rows.empty() ? Util_Texts::getText(20004) : "<no info>") << c.name;
        // Whatever the reply was, the loading state has to end: the exit works again and the
        // waiting sign is gone.
        EXPECT_TRUE(hall->_classificaForm->_buttonExit->Enabled()) << c.name;
        EXPECT_FALSE(driver->IsActive("Hall/LeaderboardForm/Attendere")) << c.name;
    }
}

TEST_F(HallSocial, FromTheBarTheLeaderboardsExitGivesTheHallBack) {
    hall->HandleButtons_OnButtonLeaderboard();
    EXPECT_FALSE(hall->ButtonsEnabled());
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(Tap("LeaderboardForm/ButtonExit"));
    // The buttons come back with a delay after the exit: still off at 0.4 seconds, on by 0.6.
    driver->RunFor(0.4f);
    EXPECT_FALSE(hall->ButtonsEnabled());
    driver->RunFor(0.2f);
    EXPECT_TRUE(hall->ButtonsEnabled());
}

TEST_F(HallSocial, ALeaderboardRowChallengesAndClosesEveryList) {
    hall->HandleButton_OnButtonBattle();
    ASSERT_TRUE(Loaded());
    // The leaderboard is opened over the challenges form, so two lists are open when the row is
    // pressed and the challenge has to close both.
    hall->HandleButtons_OnButtonLeaderboard();
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(Tap("LeaderboardForm/List/Content/Anchor/RowClassifica/Skin/Button"));
    driver->Step();
    // The first row's id and name both reach the game, so the opponent is known by name before any
    // profile is read.
    EXPECT_EQ(game->IdPlayerRemote(), 1000);
    EXPECT_EQ(game->PlayerRemoteName(), "Ada1");
    EXPECT_FALSE(hall->_classificaForm);
    EXPECT_FALSE(hall->_challengeForm);
    EXPECT_TRUE(driver->IsActive("LoadingToDeckGame"));
}

}  // namespace
