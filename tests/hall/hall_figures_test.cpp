// The hall's figures: where each one stands, the carousel, the offline strength filter, presses and a
// reload in the middle of a build.
#include <gtest/gtest.h>

#include <functional>

#include "accounts/avatar.h"
#include "accounts/avatar_enemy_profile.h"
#include "accounts/avatar_profile.h"
#include "accounts/form_register_card.h"
#include "accounts/model/remembered_account.h"
#include "core/model/player.h"
#include "core/tutorial.h"
#include "foundation/texts.h"
#include "hall/hall_replies.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "hall_stage.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "server/game_version.h"
#include "server/server_callback.h"
#include "server/server_fixture.h"

namespace {

using C = KOTRIL_MainMenuController;

// Fixture for the tests of the figures on the hall's stage. A test either calls BuildHall, and
// perhaps Stand, to place figures by hand and call the controller's handlers directly, or builds
// the hall with HallScene::BuildAccountSide, which opens by itself and makes its figures from a
// player list. In that second path figures are put in `bots` first and reach `_avatars` later, and
// many of the checks turn on the gap between the two.
class HallFigures : public ServerFixture {
protected:
    // The statics are reset before `_daily` and `IsConnect` are set, since a reset afterwards
    // could wipe those values. The preference and the version object must be in place before a
    // test builds its hall.
    void SetUp() override {
        ServerFixture::SetUp();
        TouchManager::Reset();
        C::ResetStaticsForTests();
        C::_daily = true;
        C::IsConnect = [] { return true; };
        PlayerPrefs::SetInt("_tutorial1", 1);
        GameObject::Create("Version")->AddComponent<KOTRIL_GameVersion>();
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
    }
    // Several tests call TearDown and SetUp again inside a loop to get a fresh scene per case, so
    // this has to leave a state from which SetUp can run a second time in the same test.
    void TearDown() override {
        C::ResetStaticsForTests();
        ServerFixture::TearDown();
        TouchManager::Reset();
    }
    // A hall with its stage that does not open by itself.
    void BuildHall() {
        auto* root = GameObject::Create("Hall");
        hall = HallScene::BuildAccountObjects(root);
        HallStage::Build(root, hall);
        driver->Step();
    }
    // "on0" for the first on-stage place, "off6" for the farthest off-stage one.
    std::string PlaceName(const GameObject* place) const {
        // A missing place, or one without a parent, reads "none" instead of crashing the
        // comparison. The side is decided by the parent alone: anything not directly under
        // `_avatarsLocators` counts as "off".
        if (!place || !place->Parent()) return "none";
        const std::string side = place->Parent() == hall->_avatarsLocators.Get() ? "on" : "off";
        return side + place->Name();
    }
    // Figures standing by hand, in carousel order, each exactly on the place of its number.
    void Stand(int count) {
        // Numbers start at 1, as FigurePlace expects, so figure n is stored at `bots[n - 1]` and
        // has the id 100 + n. Nothing is added to `_avatars`, so tests using this must look at
        // `bots`.
        for (int n = 1; n <= count; ++n) {
            GameObject* g = Instantiate(hall->_avatarTemplate, hall->FigurePlace(n));
            g->SetName(std::to_string(n));
            auto data = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
            data->_id = 100 + n;
            g->GetComponent<KOTRIL_Avatar>()->SetData(data);
            hall->bots.emplace_back(g);
        }
        driver->Step();
    }
    // Compares world positions within 0.001 and ignores z. A figure already handed to its new
    // place but still gliding there gives false, which is how the carousel test tells a glide from
    // a jump.
    static bool On(const GameObject* figure, const GameObject* place) {
        const Vector3 a = figure->transform.Position(), b = place->transform.Position();
        return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
    }
    // Counts the active figures found in the scene rather than the entries in the hall's lists, so
    // a figure that both lists have forgotten but that still stands is counted too.
    int Standing() const {
        int n = 0;
        for (KOTRIL_Avatar* figure : GameObject::FindObjectsOfType<KOTRIL_Avatar>())
            n += figure->GetGameObject()->ActiveInHierarchy();
        return n;
    }
    // Set by each test when it builds its hall. It does not survive a TearDown, so the looping
    // tests assign it again in each round.
    KOTRIL_MainMenuController* hall = nullptr;
};

// Figures 4 to 6 get the three on-stage places; 1 to 3 and 7 onwards stand off stage. The last
// place is shared: figure 10 and figure 11 both get "off6", so a number past the places still has
// somewhere to stand.
TEST_F(HallFigures, PlaceByFigureNumber) {
    BuildHall();
    const char* const expected[] = {"off0", "off1", "off2", "on0",  "on1", "on2",
                                    "off3", "off4", "off5", "off6", "off6"};
    for (int n = 1; n <= 11; ++n) EXPECT_EQ(PlaceName(hall->FigurePlace(n)), expected[n - 1]) << n;
}

// A positive k moves the first k entries to the end, so position i receives entry (i + k) mod
// size: nine by 3 starts with "3". A negative k goes the other way, so nine by -3 starts with "6".
// The rows also cover an empty list, where there is no size to take a remainder by, a k larger
// than the list, and a full turn that changes nothing.
TEST_F(HallFigures, CyclicRotationTable) {
    std::vector<Ref<GameObject>> nine;
    // Each object is named after its index, so a rotated list can be read back as a string of
    // digits.
    for (int i = 0; i < 9; ++i) nine.emplace_back(GameObject::Create(std::to_string(i)));
    auto names = [](const std::vector<Ref<GameObject>>& list) {
        std::string s;
        for (const auto& g : list) s += g->Name();
        return s;
    };
    const struct {
        std::size_t size;
        int k;
        const char* order;
    } cases[] = {
        {0, 3, ""}, {1, 3, "0"}, {1, -3, "0"}, {9, 3, "345678012"}, {9, -3, "678012345"}, {9, 9, "012345678"},
    };
    for (const auto& c : cases) {
        const std::vector<Ref<GameObject>> list(nine.begin(),
                                                nine.begin() + static_cast<std::ptrdiff_t>(c.size));
        EXPECT_EQ(names(C::CyclicRotation(list, c.k)), c.order) << c.size << " by " << c.k;
    }
}

// Back turns the list by three: position p then holds the figure that was at (p + 6) mod 9.
// Positions 0 to 2 receive the former 6, 7 and 8, which would otherwise cross the whole stage and
// are put in place at once; the other six keep their old spot at first and glide.
TEST_F(HallFigures, BackWithNineJumpsOnlyTheThreeThatWrap) {
    BuildHall();
    Stand(9);
    // A copy, because the handlers reorder `bots` and the old order is needed for both directions.
    const std::vector<Ref<GameObject>> before = hall->bots;
    // No frame is stepped between the press and the checks below. A step would let the glides
    // begin and blur the difference between the figures that jump and those that move.
    hall->HandleButton_OnButtonBackHall();
    ASSERT_EQ(hall->bots.size(), 9u);
    const char* const places[] = {"off0", "off1", "off2", "on0", "on1", "on2", "off3", "off4", "off5"};
    for (int p = 0; p < 9; ++p) {
        GameObject* figure = hall->bots[p].Get();
        EXPECT_EQ(figure, before[(p + 6) % 9].Get());
        EXPECT_EQ(PlaceName(figure->Parent()), places[p]) << p;
        EXPECT_EQ(On(figure, figure->Parent()), p <= 2) << "position " << p;
    }
    // The others glide there by themselves.
    driver->Step(40);
    for (int p = 0; p < 9; ++p) EXPECT_TRUE(On(hall->bots[p].Get(), hall->bots[p]->Parent())) << p;

    // Forward undoes it; the three that wrap the other way jump.
    hall->HandleButton_OnButtonForwardHall();
    // After the turn forward the original order is back. Positions 6 to 8 now hold the figures
    // that came from 0 to 2, so those are the ones already on their places.
    for (int p = 0; p < 9; ++p) {
        EXPECT_EQ(hall->bots[p].Get(), before[p].Get());
        EXPECT_EQ(On(hall->bots[p].Get(), hall->bots[p]->Parent()), p >= 6) << "position " << p;
    }
}

// With an own strength of 40 both limits are included: 35 and 45 stay, 34 and 46 go. Player 6, who
// has no strength given, is kept, and player 7 inside the group is not.
TEST_F(HallFigures, OfflineFilterKeepsPlayersWithinFiveOfTheOwnStrength) {
    const std::string list =
        "<result><players>"
        "<player player_id=\"1\" player_exp=\"34\"/><player player_id=\"2\" player_exp=\"35\"/>"
        "<player player_id=\"3\" player_exp=\"40\"/><player player_id=\"4\" player_exp=\"45\"/>"
        "<player player_id=\"5\" player_exp=\"46\"/><player player_id=\"6\"/>"
        "<group><player player_id=\"7\" player_exp=\"90\"/></group>"
        "</players></result>";
    const auto doc = XmlDocument::Parse(C::FilterOfflinePlayers(list, 40));
    ASSERT_TRUE(doc);
    std::string kept;
    // The search goes to any depth, so a player left behind inside the nested group would show up
    // in `kept` as well.
    for (const pugi::xpath_node& p : doc->Root().select_nodes(".//player"))
        kept += p.node().attribute("player_id").value();
    EXPECT_EQ(kept, "2346");

    // The built-in list keeps at least six players at every strength from 0 to 60, all of our version.
    const std::string builtIn = Resources::LoadText("Xmls/hall").value_or("");
    // The filtered text is put through the reply parser used for the server's player lists, so the
    // filter has to return a whole, readable reply and not just the right players.
    for (int own = 0; own <= 60; ++own) {
        const auto result =
            KOTRIL_ServerProtocol::Parse_CommandAvatars(C::FilterOfflinePlayers(builtIn, own));
        ASSERT_TRUE(result && result->_hallAvatars) << own;
        EXPECT_GE(result->_hallAvatars->_avatars.size(), 6u) << own;
        for (const auto& a : result->_hallAvatars->_avatars) {
            EXPECT_FALSE(a->_name.empty());
            EXPECT_FALSE(a->_isBot);
            EXPECT_NE(a->_id, 1);  // the offline player's own id
            EXPECT_FLOAT_EQ(a->_version, 1.2f);
        }
    }
}

// The reload comes while the first build has made its figures but not yet moved them to
// `_avatars`. If that build were left to finish, its figures would join those of the second one
// and the stage would hold two sets.
TEST_F(HallFigures, AReloadWithinHalfASecondLeavesOneSetOfFigures) {
    Offline();
    auto* root = GameObject::Create("Hall");
    hall = HallScene::BuildAccountSide(root);
    HallStage::Build(root, hall);
    ASSERT_TRUE(RunUntil([this] { return !hall->bots.empty(); }));
    const std::size_t count = hall->bots.size();
    ASSERT_GE(count, 6u);
    EXPECT_TRUE(hall->_avatars.empty());  // made, not shown yet
    hall->HandleButtons_OnButtonReload();
    ASSERT_TRUE(RunUntil([this] { return !hall->_avatars.empty() && hall->ButtonsEnabled(); }));
    // Waiting on after the hall is ready gives a leftover of the first build time to appear before
    // the figures are counted.
    driver->Step(60);
    EXPECT_EQ(hall->_avatars.size(), count);
    EXPECT_EQ(Standing(), static_cast<int>(count));
    // `bots` counts from 0 and FigurePlace from 1, hence the n - 1. Sharing a place would mean two
    // builds had been mixed.
    for (int n = 1; n <= static_cast<int>(count); ++n)
        EXPECT_EQ(hall->bots[n - 1]->Parent(), hall->FigurePlace(n)) << n;
}

// Figures younger than half a second are only in `bots`; each way of clearing the stage must take them too.
TEST_F(HallFigures, ClearingTheStageWithinHalfASecondOfABuildLeavesNoFigureOfIt) {
    // Each way takes the controller as an argument because the table is made before any hall
    // exists, and the loop builds a new one for each entry.
    const std::vector<std::pair<std::string, std::function<void(KOTRIL_MainMenuController*)>>> ways = {
        {"login error", [](auto*) { KOTRIL_ServerCallback::CallLoginError("connection lost"); }},
        {"logout", [](auto* h) { h->HandleButtons_OnButtonLogout(); }},
        {"connection lost", [](auto* h) { h->HandlePing_OnInternetOffLine(); }},
    };
    for (const auto& [name, clear] : ways) {
        SCOPED_TRACE(name);
        // The framework has already run SetUp once, so each round first takes that scene down. The
        // scene of the last round is left to the framework's own TearDown.
        TearDown();
        SetUp();
        Offline();
        auto* root = GameObject::Create("Hall");
        hall = HallScene::BuildAccountSide(root);
        HallStage::Build(root, hall);
        ASSERT_TRUE(RunUntil([this] { return !hall->bots.empty(); }));
        ASSERT_TRUE(hall->_avatars.empty());  // made, not shown yet
        // The copied references outlive the clearing of `bots`. A reference tests false once its
        // object is destroyed, so the loop below checks the figures themselves and not merely that
        // the list was emptied.
        const std::vector<Ref<GameObject>> made = hall->bots;
        clear(hall);
        driver->Step(60);
        for (const Ref<GameObject>& figure : made) EXPECT_FALSE(figure);
        // An empty stage is asked for after the login error alone. For the other two ways the test
        // requires just that the figures of the interrupted build are gone.
        if (name == "login error") {
            EXPECT_TRUE(hall->_avatars.empty());
            EXPECT_TRUE(hall->bots.empty());
            EXPECT_EQ(Standing(), 0);
        }
    }
}

TEST_F(HallFigures, APressHandsTheFigureOverUnlessSomethingIsOpen) {
    Offline();
    auto* root = GameObject::Create("Hall");
    hall = HallScene::BuildAccountSide(root);
    HallStage::Build(root, hall);
    ASSERT_TRUE(RunUntil([this] { return !hall->_avatars.empty() && hall->ButtonsEnabled(); }));
    driver->Step(40);
    auto* figure = hall->_avatars[3]->GetComponent<KOTRIL_Avatar>();

    // A box over the hall: the press does nothing.
    const int before = game->IdPlayerRemote();
    hall->ShowMessageBox("", "busy", 0);
    // The event is raised directly instead of by a touch, so it is the hall's own check that has
    // to refuse the press, not a box that happens to cover the figure.
    KOTRIL_Avatar::OnAvatarPressed.Raise(figure);
    EXPECT_EQ(game->IdPlayerRemote(), before);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));
    ASSERT_TRUE(RunUntil([this] { return hall->ButtonsEnabled(); }));

    // Each other panel that can be open over the hall holds the press too (stand-ins, never woken).
    GameObject* panel = GameObject::Create("Panel", root);
    // The panel stays inactive throughout, so a guard passes here by noticing that its reference
    // is set, whether or not the panel can be seen.
    panel->SetActive(false);
    // Each entry sets one of the hall's references when given true and clears it when given false;
    // the panel and the components added to it remain.
    const std::pair<const char*, std::function<void(bool)>> guards[] = {
        {"wait label", [&](bool on) { hall->_attendere = on ? Ref<GameObject>(panel) : nullptr; }},
        {"tutorial",
         [&](bool on) {
             hall->_tutorial = on ? Ref<KOTRIL_Tutorial>(panel->AddComponent<KOTRIL_Tutorial>()) : nullptr;
         }},
        {"settings", [&](bool on) { hall->_settings = on ? Ref<GameObject>(panel) : nullptr; }},
        {"credits", [&](bool on) { hall->_credits = on ? Ref<GameObject>(panel) : nullptr; }},
        {"card code",
         [&](bool on) {
             hall->_registerCard =
                 on ? Ref<KOTRIL_FormRegisterCard>(panel->AddComponent<KOTRIL_FormRegisterCard>()) : nullptr;
         }},
        {"own profile",
         [&](bool on) {
             hall->_avatarProfile =
                 on ? Ref<KOTRIL_AvatarProfile>(panel->AddComponent<KOTRIL_AvatarProfile>()) : nullptr;
         }},
        {"figure info", [&](bool on) { hall->_infoCharacter = on ? Ref<GameObject>(panel) : nullptr; }},
    };
    for (const auto& [name, open] : guards) {
        SCOPED_TRACE(name);
        open(true);
        KOTRIL_Avatar::OnAvatarPressed.Raise(figure);
        EXPECT_EQ(game->IdPlayerRemote(), before);
        // An accepted press switches the hall's buttons off, as the check after the loop shows, so
        // buttons still enabled mean that the press was refused before it started anything.
        EXPECT_TRUE(hall->ButtonsEnabled());
        // Cleared before the next entry, otherwise this panel would hold the press and hide a
        // guard that does not work.
        open(false);
    }

    // With nothing open the press opens the player's profile; its challenge hands the player over.
    KOTRIL_Avatar::OnAvatarPressed.Raise(figure);
    EXPECT_FALSE(hall->ButtonsEnabled());
    ASSERT_TRUE(hall->_infoCharacter);
    // Opening the profile leaves the remote player as it was; the id and name are handed over when
    // the profile's challenge handler runs below.
    EXPECT_EQ(game->IdPlayerRemote(), before);
    auto* profile = hall->_infoCharacter->GetComponent<KOTRIL_AvatarEnemyProfile>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->_data->_id, figure->Data()->_id);
    profile->Handle_OnSfida();
    EXPECT_EQ(game->MatchId(), -1);
    EXPECT_EQ(game->IdPlayerRemote(), figure->Data()->_id);
    EXPECT_EQ(game->PlayerRemoteName(), figure->Data()->_name);
}

// The box is opened before the figures are ready, so the mark becomes due while something covers
// the hall. It has to stay hidden for a further 120 steps and then appear once the box is closed.
TEST_F(HallFigures, TheNewsMarkShowsOnceTheBoxesAreClosed) {
    Offline();
    auto* root = GameObject::Create("Hall");
    hall = HallScene::BuildAccountSide(root);
    HallStage::Build(root, hall);
    GameObject* news = GameObject::Create("News", root);
    news->SetActive(false);
    hall->_newsObject = Ref<GameObject>(news);
    hall->ShowMessageBox("", "busy", 0);
    ASSERT_TRUE(RunUntil([this] { return !hall->_avatars.empty(); }));
    driver->Step(120);
    EXPECT_FALSE(news->ActiveSelf());
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));
    ASSERT_TRUE(RunUntil([news] { return news->ActiveSelf(); }));
}

TEST_F(HallFigures, PlayerListReplyTable) {
    // Makes a reply with n complete players, with ids from 300 and names from "P0". With `emptyId`
    // the first one gets a blank id and the others stay valid.
    auto players = [](int n, bool emptyId = false) {
        std::string xml = "<result><players>";
        for (int i = 0; i < n; ++i)
            xml += "<player player_id=\"" + (emptyId && i == 0 ? std::string() : std::to_string(300 + i)) +
                   "\" player_name=\"P" + std::to_string(i) +
                   "\" player_sex=\"M\" player_exp=\"3\" player_avatar_hair=\"1\" player_avatar_face=\"1\" "
                   "player_avatar_dressup=\"1\" player_avatar_dressdown=\"1\" player_avatar_gadget=\"1\" "
                   "player_color=\"1\" player_game_version=\"1.2\"/>";
        return xml + "</players></result>";
    };
    const std::string noResult = Util_Texts::getText(20014) + "|" + Util_Texts::getText(20034);
    // The rows separate small faults from fatal ones. A blank id costs just that player, so 3 sent
    // leave 2 standing, while a player without its look voids the whole reply and brings up a box.
    // A result with no player list is no error: no figures and no box.
    const struct {
        const char* name;
        std::string reply;
        std::size_t figures;
        std::string box;  // "" for none, "*" for the parser's record
    } cases[] = {
        {"none", players(0), 0, ""},
        {"one", players(1), 1, ""},
        {"eleven", players(11), 11, ""},
        {"twelve: the parser keeps eleven", players(12), 11, ""},
        {"an empty id is skipped", players(3, true), 2, ""},
        {"no result", "<other/>", 0, noResult},
        {"no players", "<result><error id=\"0\"/></result>", 0, ""},
        {"not xml", "not xml", 0, "*"},
        {"a player without its look", "<result><players><player player_id=\"5\"/></players></result>", 0,
         "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        server->ReplyFile(Script("login.php"), "replies/login.xml");
        server->Reply(Script("get_coins.php"), "<result><error id=\"0\"/><coins value=\"50\"/></result>");
        ReplyHallAfterLogon(*server, Script(""));
        // Set after the shared replies, so that they cannot replace the list under test.
        server->Reply(Script("hall.php"), c.reply);
        // The remembered name, flag and password let the hall log on by itself, with no form to
        // fill in. They must be stored before the hall is built.
        PlayerPrefs::SetString("_user", "Mara");
        PlayerPrefs::SetInt("_rememberme", 1);
        KOTRIL_RememberedAccount::StorePassword("Wv8rTq");
        auto* root = GameObject::Create("Hall");
        hall = HallScene::BuildAccountSide(root);
        HallStage::Build(root, hall);
        // Both conditions are needed: the wait label may be absent before the list has been asked
        // for, so its absence counts only once a request to hall.php has gone out.
        ASSERT_TRUE(RunUntil([this] { return !FormsTo("hall.php").empty() && !hall->_attendere; }, 900));
        Settle(60);
        // Both lists are compared after the settling time, since figures reach `_avatars` later
        // than `bots`; equal counts show that the build ran to its end.
        EXPECT_EQ(hall->bots.size(), c.figures);
        EXPECT_EQ(hall->_avatars.size(), c.figures);
        GameObject* caption = driver->Find("Hall/MessageBox/caption");
        GameObject* text = driver->Find("Hall/MessageBox/text");
        const std::string box = caption && text ? caption->GetComponent<TextMesh>()->text + "|" +
                                                      text->GetComponent<TextMesh>()->text
                                                : "";
        // For "*" the wording belongs to the parser, so the test asks only that some box is shown.
        if (c.box == "*")
            EXPECT_NE(box, "");
        else
            EXPECT_EQ(box, c.box);
    }
}

// A count that is fractional, not a number, absent or not even XML must neither end the poll nor
// pass for an answer. Three requests show that the hall asked again after bad replies; no request
// to hall.php and a wait label still up show that it did not go on to the player list.
TEST_F(HallFigures, AnUnreadableCardCountKeepsThePollGoing) {
    for (const char* reply :
         {"<result><cards value=\"4.5\"/></result>", "<result><cards value=\"x\"/></result>",
          "<result><cards/></result>", "<result/>", "not xml"}) {
        SCOPED_TRACE(reply);
        TearDown();
        SetUp();
        server->ReplyFile(Script("login.php"), "replies/login.xml");
        server->Reply(Script("get_coins.php"), "<result><error id=\"0\"/><coins value=\"50\"/></result>");
        ReplyHallAfterLogon(*server, Script(""));
        server->Reply(Script("get_count_cards.php"), reply);
        PlayerPrefs::SetString("_user", "Mara");
        PlayerPrefs::SetInt("_rememberme", 1);
        KOTRIL_RememberedAccount::StorePassword("Wv8rTq");
        auto* root = GameObject::Create("Hall");
        hall = HallScene::BuildAccountSide(root);
        HallStage::Build(root, hall);
        ASSERT_TRUE(RunUntil([this] { return FormsTo("get_count_cards.php").size() >= 3; }, 900));
        EXPECT_TRUE(FormsTo("hall.php").empty());
        EXPECT_TRUE(hall->_attendere);
    }
}

TEST_F(HallFigures, PictureEvents) {
    Offline();
    BuildHall();
    // The template makes its object inactive, so the check that "Hall/UpdateCards" is active also
    // proves that the handler switched it on.
    hall->_updateCardsTemplate = Template("UpdateCards", [](GameObject* parent) {
        auto* g = GameObject::Create("UpdateCards", parent);
        g->SetActive(false);
        return g;
    });
    // Gives caption and text joined by a bar. The separate "<no box>" keeps a missing box from
    // looking like one with empty texts.
    auto box = [this] {
        GameObject* caption = driver->Find("Hall/MessageBox/caption");
        GameObject* text = driver->Find("Hall/MessageBox/text");
        return caption && text
                   ? caption->GetComponent<TextMesh>()->text + "|" + text->GetComponent<TextMesh>()->text
                   : std::string("<no box>");
    };
    hall->HandleDownload_OnImagesDownloaded(3);
    EXPECT_TRUE(driver->IsActive("Hall/UpdateCards"));

    // A failed download: the login dialog, switched off, under box 7 / 13.
    hall->HandleDownload_OnDownloadImagesError();
    driver->Step();
    EXPECT_TRUE(driver->IsActive("Hall/DialogLogin"));
    EXPECT_EQ(box(), Util_Texts::getText(7) + "|" + Util_Texts::getText(13));
    // This box must be closed before the next part, because the later one is looked up under the
    // same path and the old texts could be read instead.
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));
    driver->Step();

    // A finished or failed update rebuilds the figures; the failure also shows box 4 / 13.
    LogOn(1);
    hall->HandleUpdate_OnImagesUpdated(3);
    EXPECT_TRUE(hall->_attendere);
    ASSERT_TRUE(RunUntil([this] { return !hall->bots.empty(); }));
    // Sent once figures stand in `bots`, so that the check below can see them removed. Just one
    // frame is stepped, which reads the list before the new build has filled it again.
    hall->HandleDownload_OnUpdateImagesError();
    driver->Step();
    EXPECT_EQ(box(), Util_Texts::getText(4) + "|" + Util_Texts::getText(13));
    EXPECT_TRUE(hall->bots.empty());  // the old figures went with the new build
}

}  // namespace
