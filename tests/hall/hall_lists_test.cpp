// The hall's challenges form against the loopback server: tab requests, rows in order, the busy flag,
// bad replies, the hand-over of every kind of press, and the removal of a received challenge.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "core/form_message_box.h"
#include "core/model/player.h"
#include "foundation/controller.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "hall/filter_button_challenge_avatar.h"
#include "hall/hall_replies.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "hall/sfide_scroll_list.h"
#include "hall/template_record.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/toggle.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"
#include "server/request.h"
#include "server/server_fixture.h"
#include "support/hall_support.h"

namespace {

using Avatar = KOTRIL_ServerProtocol::AVATAR;

// One player entry with every attribute; `more` adds or overrides (pugixml keeps the first duplicate, so
// overrides come first).
std::string Player(const std::string& id, const std::string& name, int wins, const std::string& more = "") {
    // The defaults describe a human of version 1, equal to the game's version in these tests, with
    // face 2. Passing player_game_version="0.9" in `more` gives that attribute twice, and the
    // parser keeps 0.9 because it stands first.
    return "<player " + more + " player_id=\"" + id + "\" player_name=\"" + name +
           "\" player_sex=\"m\" player_exp=\"10\" player_avatar_hair=\"1\" player_avatar_face=\"2\""
           " player_avatar_dressup=\"3\" player_avatar_dressdown=\"4\" player_avatar_gadget=\"0\""
           " player_color=\"0\" player_game_version=\"1\" player_win=\"" +
           std::to_string(wins) + "\" player_draw=\"0\" player_lose=\"0\"/>";
}

// A player list reply with `n` players (ids 100...), wins falling with the id.
std::string Players(int n, const std::string& extra = "") {
    // `extra` goes inside the players element, after the generated entries, so a test can add an
    // odd entry to a good list.
    std::string out = "<result><error id=\"0\"/><players>";
    // Two players come out as id 100 "P0" with 50 wins and id 101 "P1" with 49, so the order by
    // wins is also the order of the names.
    for (int i = 0; i < n; ++i) out += Player(std::to_string(100 + i), "P" + std::to_string(i), 50 - i);
    return out + extra + "</players></result>";
}

// The end of a loading overlay's animation, at its third frame.
class OverlayEnd : public Component {
public:
    // Set by the fixture. If the hall is gone by the third frame, nothing is called.
    Ref<KOTRIL_MainMenuController> hall;
    // Chooses which of the two hall callbacks ends the overlay: OnLoadGame for a running match,
    // OnLoadDeckGame for the deck scene.
    bool toGame = false;
    void Update() override {
        // The count moves on past 3, so the callback runs once for each overlay object.
        if (++_frames != 3 || !hall) return;
        if (toGame)
            hall->OnLoadGame();
        else
            hall->OnLoadDeckGame();
    }

private:
    // Counts the frames in which the overlay was active. The fixture creates it inactive, so
    // counting starts when the hall shows it.
    int _frames = 0;
};

// Fixture with a real hall controller and challenges form, a fake server that answers by filter,
// and two loading overlays that end by themselves after three frames. A test opens the form, taps
// tabs or rows, waits with Loaded until the hall's busy flag falls, and then reads the result as
// text through Rows, Info and BoxText. Several tests call TearDown and SetUp inside a loop to get
// a fresh server and hall for each case.
class ChallengeLists : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        TouchManager::Reset();
        KOTRIL_MainMenuController::ResetStaticsForTests();
        // Replaces the connection check, after the statics are reset so that the reset cannot undo
        // it.
        KOTRIL_MainMenuController::IsConnect = [] { return true; };
        // The server tells the three match lists apart by the filter field: -1 is in progress, 0
        // is waiting, -2 is completed.
        const std::map<std::string, std::string> byFilter = {
            {"-1", ReadTestData("replies/match_filter_in_progress.xml")},
            {"0", ReadTestData("replies/match_filter_waiting.xml")},
            {"-2", ReadTestData("replies/match_filter_closed.xml")}};
        // The map is captured by copy because the handler is called long after SetUp has returned.
        // An unknown or absent filter gets a 404, so a wrong request shows up as an empty list.
        server->Handle(Script("match_filter.php"), [byFilter](const FakeRequest& r) {
            const auto it = byFilter.find(r.Field("filter").value_or(""));
            return it == byFilter.end() ? FakeResponse{404, ""} : FakeResponse{200, it->second};
        });
        server->ReplyFile(Script("avatar_filter.php"), "replies/avatar_filter.xml");
        server->ReplyFile(Script("match_delete.php"), "replies/match_delete.xml");

        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        hall = HallScene::BuildAccountObjects(GameObject::Create("Hall"));
        // Walks over pointers to the hall's two overlay fields, so that both objects are built
        // alike and each is stored in its own slot. The name decides which callback the overlay
        // makes at its end.
        for (auto [slot, name] : {std::pair{&hall->_loadingToDeckGame, "LoadingToDeckGame"},
                                  std::pair{&hall->_loadingToGame, "LoadingToGame"}}) {
            GameObject* g = GameObject::Create(name);
            auto* end = g->AddComponent<OverlayEnd>();
            end->hall = Ref<KOTRIL_MainMenuController>(hall);
            end->toGame = std::string(name) == "LoadingToGame";
            // Must start inactive: an active overlay would count its three frames now and load a
            // scene before any test has begun.
            g->SetActive(false);
            *slot = Ref<GameObject>(g);
        }
        // Scenes with empty builders. They let a scene load succeed, and the tests can then tell
        // the target by the current scene's name.
        for (const char* scene : {"FakeMainMenuDeck", "FakeGame"}) SceneManager::Register(scene, [] {});
        // Gives the new objects their first frames before a player is logged on.
        driver->Step(2);
        LogOn(7, "Tester");
        // Differs from the heads 2, 4 and 5 that the opponents use, so a hand-over that took the
        // local player's head would be noticed.
        game->Player()->Properties()->_avatar->_index_head = 3;
    }
    void TearDown() override {
        ServerFixture::TearDown();
        TouchManager::Reset();
        KOTRIL_MainMenuController::ResetStaticsForTests();
    }

    // Counts since the server was created in SetUp, so a test that cares about one tap compares
    // the counts before and after it.
    std::size_t Sent(const char* script) const { return server->RequestsTo(Script(script)).size(); }
    // Runs until a list has come back and the form's controls are back.
    bool Loaded() {
        // The flag is read again after the settling frames, because a list that was waiting for
        // this one may have started in the meantime.
        const bool ok = RunUntil([this] { return !hall->_busy; });
        Settle(3);
        return ok && !hall->_busy;
    }
    bool Open() {
        // The first list is requested a moment after the form is created. Without the settling
        // frames the busy flag could still be down from before, and Loaded would return ahead of
        // the request.
        hall->HandleButton_OnButtonBattle();
        Settle(2);  // the form starts on the matches in progress
        return Loaded();
    }
    bool Tap(const std::string& path) { return HeadlessTouch::Tap(*driver, "Hall/ChallengeForm/" + path); }
    // Null once the form has been closed, which the tests use as the sign of a closed form.
    KOTRIL_SfideScrollList* Form() { return hall->_challengeForm.Get(); }

    // The rows top to bottom: "Kind label/label", with " off" for the disabled look.
    std::vector<std::string> Rows() const {
        // Rows are not siblings: each row is a child of the one above it. The walk therefore goes
        // down from the anchor, one level for each row, until no further row is found.
        std::vector<std::string> out;
        GameObject* at = driver->Find("Hall/ChallengeForm/List/Content/Anchor");
        // Finds the row directly under `g`. Children without a record component, such as the skin,
        // are skipped, and so are rows that have been destroyed but are still attached in this
        // frame.
        auto next = [](GameObject* g) -> GameObject* {
            for (GameObject* c : g->Children())
                if (c->IsAlive() && c->GetComponent<KOTRIL_TemplateRecord>()) return c;
            return nullptr;
        };
        for (GameObject* row = at ? next(at) : nullptr; row; row = next(row)) {
            // Cuts the leading "Row" off the object's name, so RowMatchCombat becomes "MatchCombat
            // ".
            std::string line = row->Name().substr(3) + " ";
            // A player row has one Name label, a match row has User1 and User2; labels a row does
            // not have are skipped.
            for (const char* label : {"Skin/Name", "Skin/User1", "Skin/User2"})
                if (GameObject* g = row->Find(label)) line += g->GetComponent<TextMesh>()->text + "/";
            // Drops the slash after the last label: "MatchClosed Tester/Noa/" becomes "MatchClosed
            // Tester/Noa", and " off" is added if its button is hidden.
            line.pop_back();
            if (!row->Find("Skin/Button")->ActiveSelf()) line += " off";
            out.push_back(line);
        }
        return out;
    }
    // Returns a marker when the text is hidden or there is no form, so an expectation can ask for
    // the absence of the text as plainly as for its content.
    std::string Info() const {
        GameObject* g = driver->Find("Hall/ChallengeForm/Info");
        return g && g->ActiveInHierarchy() ? g->GetComponent<TextMesh>()->text : "<no info>";
    }
    // The same idea for the message box: the marker means that none is open.
    std::string BoxText() const {
        auto* box = hall->_messageBox.Get();
        return box ? box->_text->text : "<no box>";
    }
    // Something open over the hall, or the hall usable again.
    bool NotInert() const { return hall->_challengeForm || hall->_messageBox || hall->ButtonsEnabled(); }

    KOTRIL_MainMenuController* hall = nullptr;
};

// Each case continues from the tab the previous one left on. A null script means that the tap must
// not reach the server at all.
TEST_F(ChallengeLists, ATabSendsOneRequestWithItsFilterAndTheShownTabSendsNothing) {
    ASSERT_TRUE(Open());
    // Opening the form has already sent the request for the matches in progress, which is why the
    // first case expects nothing from tapping that tab.
    ASSERT_EQ(Sent("match_filter.php"), 1u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"MatchCombat Tester/Mara", "MatchCombat Ugo/Tester"}));
    const std::string version = KOTRIL_Request::VersionText();
    const struct {
        const char* tab;
        const char* script;
        const char* filter;
        const char* count;
        std::size_t rows;
    } cases[] = {
        {"Tabs/InCorso", nullptr, nullptr, nullptr, 2},
        {"Tabs/InAttesa", "match_filter.php", "0", "50", 2},
        {"Tabs/InAttesa", nullptr, nullptr, nullptr, 2},
        {"Tabs/Completate", "match_filter.php", "-2", "50", 2},
        {"Tabs/Avatars", "avatar_filter.php", "1", "100", 2},
        {"Tabs/Players/AvatarsAll", "avatar_filter.php", "0", "100", 2},
        {"Tabs/Players/AvatarsOffLine", "avatar_filter.php", "2", "100", 2},
        {"Tabs/Players/AvatarsOnLine", "avatar_filter.php", "1", "100", 2},
        {"Tabs/InCorso", "match_filter.php", "-1", "50", 2},
    };
    for (const auto& c : cases) {
        // Both scripts are counted, so that a match tab that asked for players as well would be
        // caught by the sum.
        const std::size_t matches = Sent("match_filter.php"), players = Sent("avatar_filter.php");
        ASSERT_TRUE(Tap(c.tab)) << c.tab;
        ASSERT_TRUE(Loaded()) << c.tab;
        const std::size_t sentMatches = Sent("match_filter.php") - matches;
        const std::size_t sentPlayers = Sent("avatar_filter.php") - players;
        if (!c.script) {
            EXPECT_EQ(sentMatches + sentPlayers, 0u) << c.tab;
        } else {
            EXPECT_EQ(sentMatches + sentPlayers, 1u) << c.tab;
            const FakeRequest r = server->RequestsTo(Script(c.script)).back();
            // Compares the whole list of fields, so an extra, missing or reordered one fails too.
            // Match lists ask for 50 entries and player lists for 100; for players, filter 0 is
            // all, 1 is online and 2 is offline.
            EXPECT_EQ(r.form,
                      (std::vector<std::pair<std::string, std::string>>{
                          {"user_id", "7"}, {"filter", c.filter}, {"count", c.count}, {"version", version}}))
                << c.tab;
        }
        EXPECT_EQ(Rows().size(), c.rows) << c.tab;  // emptied first: never the old rows as well
    }
    // The search control empties the list and asks for a name; leaving it gives the list back usable.
    ASSERT_TRUE(Tap("Tabs/Avatars"));
    // A list has to be in place first, otherwise the empty rows after the search press would prove
    // nothing.
    ASSERT_TRUE(Loaded());
    const std::size_t players = Sent("avatar_filter.php");
    ASSERT_TRUE(Tap("Tabs/Players/Search"));
    Settle(5);
    // Opening the search asks the server nothing; a request would need a name first.
    EXPECT_EQ(Sent("avatar_filter.php"), players);
    EXPECT_TRUE(Rows().empty());
    ASSERT_TRUE(driver->IsActive("Hall/SearchForm"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/SearchForm/ButtonExit"));
    Settle(2);
    EXPECT_FALSE(driver->Exists("Hall/SearchForm"));
    // Leaving the search must also end the wait state, or the tabs would go on ignoring presses.
    // The empty text is that of the player tab, which is still on.
    EXPECT_FALSE(driver->IsActive("Hall/ChallengeForm/Attendere"));
    EXPECT_EQ(Info(), Util_Texts::getText(14));
    EXPECT_TRUE(Form()->_buttonExit->Enabled());
    ASSERT_TRUE(Tap("Tabs/InCorso"));
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Rows().size(), 2u);
}

// The two kinds of list differ: matches keep the order of the reply, players are sorted by wins
// and lose the entry of the logged-on player. Among the waiting challenges the row kind depends on
// the side, Pending where Tester stands first and Accept where Tester stands second.
TEST_F(ChallengeLists, RowsFollowTheReplyOrderAndThePlayerIsLeftOutOfThePlayers) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Tap("Tabs/InAttesa"));
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"MatchPending Tester/Mara", "MatchAccept Ida/Tester"}));
    ASSERT_TRUE(Tap("Tabs/Completate"));
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"MatchClosed Leo/Tester", "MatchClosed Tester/Noa off"}));
    ASSERT_TRUE(Tap("Tabs/Avatars"));
    ASSERT_TRUE(Loaded());
    // 5, 9 and 9 wins, the player holding one of the nines.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Player Rino", "Player Pia"}));
}

// Whatever comes back, the list must end up empty with the text of its tab, the busy flag down and
// the exit usable. A match entry with just an id and one name counts as bad too and gets no row.
TEST_F(ChallengeLists, BadListRepliesGiveAnEmptyListWithItsTextAndNoBox) {
    const struct {
        const char* name;
        std::function<void(FakeServer&, const std::string&)> serve;
        std::size_t rows;
    } cases[] = {
        {"not XML", [](FakeServer& s, const std::string& p) { s.Reply(p, "oops <"); }, 0},
        {"no result", [](FakeServer& s, const std::string& p) { s.Reply(p, "<reply><matches/></reply>"); },
         0},
        {"no matches",
         [](FakeServer& s, const std::string& p) { s.Reply(p, "<result><error id=\"0\"/></result>"); }, 0},
        {"error reply",
         [](FakeServer& s, const std::string& p) { s.Reply(p, "<result><error id=\"-130\"/></result>"); }, 0},
        {"missing attributes",
         [](FakeServer& s, const std::string& p) {
             s.Reply(p, "<result><matches><match match_id=\"3\" player1_name=\"A\"/></matches></result>");
         },
         0},
        {"status 500", [](FakeServer& s, const std::string& p) { s.Fail(p, 500); }, 0},
        {"cut reply", [](FakeServer& s, const std::string& p) { s.Drop(p); }, 0},
    };
    for (const auto& c : cases) {
        // The test framework has already called SetUp once and will call TearDown at the end, so
        // doing it in this order keeps the two paired in every round.
        TearDown();
        SetUp();
        events.clear();
        // Replaces the reply that SetUp registered, and must come before Open, which sends the
        // first request.
        c.serve(*server, Script("match_filter.php"));
        ASSERT_TRUE(Open()) << c.name;
        EXPECT_EQ(Rows().size(), c.rows) << c.name;
        EXPECT_EQ(Info(), Util_Texts::getText(15)) << c.name;
        EXPECT_EQ(BoxText(), "<no box>") << c.name;
        EXPECT_TRUE(Form()->_buttonExit->Enabled()) << c.name;
        // Only a transport failure goes to the hub, which nobody in the hall hears.
        const bool transport = std::string(c.name) == "status 500" || std::string(c.name) == "cut reply";
        // The prefix comparison counts the event whatever its arguments are. Replies that arrive
        // but cannot be used are handled by the list itself and raise none.
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                [](const std::string& e) { return e.rfind("OnCreateMatchError(", 0) == 0; }),
                  transport ? 1 : 0)
            << c.name;
    }
}

// The two odd entries have 99 wins and would head the list if they were kept, so the check on the
// first row also proves that they were left out.
TEST_F(ChallengeLists, PlayerListsOfAnySizeShowEveryOtherPlayerWithAnId) {
    const struct {
        int players;
        std::string extra;
        std::size_t rows;
    } cases[] = {
        {0, "", 0},
        {1, "", 1},
        {11, "", 11},
        {12, "", 12},
        {2, Player("", "NoId", 99), 2},
        {2, Player("7", "Tester", 99), 2},
        {-1, "not XML <", 0},
        {-1, "<result><error id=\"0\"/></result>", 0},                // no players
        {-1, "<players>" + Player("8", "Nox", 1) + "</players>", 0},  // no result
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // A negative count marks a case whose `extra` is the complete reply. Otherwise it is an
        // additional entry inside a well-formed list.
        server->Reply(Script("avatar_filter.php"), c.players < 0 ? c.extra : Players(c.players, c.extra));
        ASSERT_TRUE(Open());
        ASSERT_TRUE(Tap("Tabs/Avatars"));
        ASSERT_TRUE(Loaded());
        const auto rows = Rows();
        EXPECT_EQ(rows.size(), c.rows) << c.players << c.extra;
        if (!rows.empty()) {
            EXPECT_EQ(rows.front(), "Player P0");  // most wins first
        }
        EXPECT_EQ(Info(), c.rows ? "<no info>" : Util_Texts::getText(14));
    }
}

// Both ways of having nobody to ask for end alike: the tab finishes at once with an empty list,
// and the busy flag does not stay up waiting for a reply that was never requested.
TEST_F(ChallengeLists, WithoutALoggedOnPlayerOrOfflineNoListIsAskedAndTheListIsEmpty) {
    for (const bool offline : {false, true}) {
        TearDown();
        SetUp();
        events.clear();
        if (offline)
            KOTRIL_GameData::OFFLINE = true;
        else
            game->Player()->Properties(nullptr);
        // Open and the tap on another tab show together that the first list ended its wait; a
        // match or player tab could not be followed up otherwise.
        ASSERT_TRUE(Open()) << offline;
        ASSERT_TRUE(Tap("Tabs/Avatars")) << offline;
        ASSERT_TRUE(Loaded()) << offline;
        EXPECT_EQ(Sent("match_filter.php") + Sent("avatar_filter.php"), 0u) << offline;
        EXPECT_EQ(Info(), Util_Texts::getText(14)) << offline;
        EXPECT_TRUE(Form()->_buttonExit->Enabled()) << offline;
        EXPECT_TRUE(events.empty()) << offline;  // nothing failed: nothing was sent
    }
}

// The request outlives its form. Its reply must still lower the busy flag, as the next list waits
// for that flag, but must not build rows for a form that no longer exists.
TEST_F(ChallengeLists, AFormClosedDuringItsRequestFreesTheBusyFlagAndGetsNoRows) {
    // The reply is held back for 0.4 seconds, which leaves time to act while the list is loading.
    server->Hang(Script("match_filter.php"), 0.4, ReadTestData("replies/match_filter_in_progress.xml"));
    hall->HandleButton_OnButtonBattle();
    // The request starts some frames after the button, so the test waits for the flag to rise
    // before it interferes.
    ASSERT_TRUE(RunUntil([this] { return hall->_busy; }));
    hall->HandleChallenge_OnExit();  // ignored while loading
    EXPECT_TRUE(Form());
    hall->DestroyChallengeForm();  // as a lost connection does
    ASSERT_TRUE(RunUntil([this] { return !hall->_busy; }));
    Settle(3);
    // Searches the whole scene and not the form's path, since a stray row would have no form to
    // hang under.
    EXPECT_TRUE(GameObject::FindObjectsOfType<KOTRIL_TemplateRecord>(true).empty());

    server->Reply(Script("match_filter.php"), ReadTestData("replies/match_filter_in_progress.xml"));
    ASSERT_TRUE(Open());
    EXPECT_EQ(Rows().size(), 2u);
    // One request from the closed form and one from the new one: the hall did not repeat the
    // first.
    EXPECT_EQ(Sent("match_filter.php"), 2u);
    hall->HandleChallenge_OnExit();
    driver->Step();
    EXPECT_FALSE(Form());
    // Closing the form does not give the buttons back at once; they return within the following
    // 0.6 seconds.
    EXPECT_FALSE(hall->ButtonsEnabled());
    driver->RunFor(0.6f);
    EXPECT_TRUE(hall->ButtonsEnabled());
}

// A second list asked for during the first is neither dropped nor sent alongside it. It waits for
// the busy flag, then empties the list and sends its own request.
TEST_F(ChallengeLists, ListsWaitForEachOtherAndTheWaitingListClearsWhatCameBefore) {
    server->Hang(Script("match_filter.php"), 0.3, ReadTestData("replies/match_filter_in_progress.xml"));
    hall->HandleButton_OnButtonBattle();
    ASSERT_TRUE(RunUntil([this] { return hall->_busy; }));
    // Calls the handler directly, because a tap on the tab would be ignored while the first list
    // is loading.
    Form()->HandleButton_OnFilterButtonInAttesa(true);
    // The first request is already on its way with its own reply, so this one serves the second.
    server->Reply(Script("match_filter.php"), ReadTestData("replies/match_filter_waiting.xml"));
    // The busy flag falls between the two lists, so it is not enough by itself; the count shows
    // that the second request has gone out.
    ASSERT_TRUE(RunUntil([this] { return Sent("match_filter.php") == 2u && !hall->_busy; }));
    Settle(3);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"MatchPending Tester/Mara", "MatchAccept Ida/Tester"}));
}

// What a press wrote into the hand-over and what it opened.
struct HandOver {
    // A match id of -1 means a new match with the opponent. Before each press the test writes -9
    // into the ids, "-" into the name and 0 into the head, so a field that still holds such a
    // value was not written by the press.
    int matchId, local, remote;
    std::string name;
    int head;
    // Read one frame after the press, before the scene load removes the hall.
    bool formOpen;
    std::string scene;  // loaded at the overlay's end
    bool operator==(const HandOver&) const = default;
};
std::ostream& operator<<(std::ostream& o, const HandOver& h) {
    // Used by the test framework to print both sides when a comparison fails.
    return o << h.matchId << " " << h.local << " " << h.remote << " " << h.name << " " << h.head << " form "
             << h.formOpen << " scene \"" << h.scene << "\"";
}

// A match in progress goes straight to the game; a new challenge, an accepted one and a rematch go
// to the deck scene first. An accepted challenge keeps its match id, 402, while a rematch gets -1
// like a new one. Only the player list supplies the opponent's name and head. The rows that cannot
// be pressed leave the form open and the values untouched.
TEST_F(ChallengeLists, EveryKindOfPressHandsOverAsItShould) {
    const struct {
        const char* name;
        const char* tab;
        std::string reply;  // for the player list
        const char* row;
        HandOver expected;
    } cases[] = {
        {"player, same version",
         "Tabs/Avatars",
         Players(1),
         "RowPlayer",
         {-1, 7, 100, "P0", 2, false, "FakeMainMenuDeck"}},
        {"bot of another version",
         "Tabs/Avatars",
         "<result><players>" +
             Player("60", "Bot", 1,
                    "player_avatar_face=\"5\" player_bot=\"TRUE\" player_game_version=\"2\"") +
             "</players></result>",
         "RowPlayer",
         {-1, 7, 60, "Bot", 5, false, "FakeMainMenuDeck"}},
        {"human of another version",
         "Tabs/Avatars",
         "<result><players>" + Player("61", "Old", 1, "player_game_version=\"0.9\"") + "</players></result>",
         "RowPlayer",
         {-9, 7, -9, "-", 0, true, ""}},
        {"match in progress", "Tabs/InCorso", "", "RowMatchCombat", {301, 7, 42, "-", 0, false, "FakeGame"}},
        {"received challenge, player second",
         "Tabs/InAttesa",
         "",
         "RowMatchPending/RowMatchAccept",
         {402, 7, 44, "-", 0, false, "FakeMainMenuDeck"}},
        {"completed match",
         "Tabs/Completate",
         "",
         "RowMatchClosed",
         {-1, 7, 45, "-", 0, false, "FakeMainMenuDeck"}},
        {"own waiting challenge", "Tabs/InAttesa", "", "RowMatchPending", {-9, 7, -9, "-", 0, true, ""}},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // Set after SetUp and before the press, so that whatever differs afterwards was written by
        // the press.
        game->MatchId(-9);
        game->IdPlayerRemote(-9);
        game->PlayerRemoteName("-");
        game->PlayerRemoteAvatar(0);
        if (!c.reply.empty()) server->Reply(Script("avatar_filter.php"), c.reply);
        ASSERT_TRUE(Open()) << c.name;
        if (std::string(c.tab) != "Tabs/InCorso") {
            ASSERT_TRUE(Tap(c.tab)) << c.name;
            ASSERT_TRUE(Loaded()) << c.name;
        }
        // The tap's result is not checked, as two of the cases aim at a row that has no usable
        // button.
        HeadlessTouch::Tap(*driver,
                           std::string("Hall/ChallengeForm/List/Content/Anchor/") + c.row + "/Skin/Button");
        driver->Step();
        const bool formOpen = static_cast<bool>(Form());
        // Holds in both outcomes: either the form is still open over the hall or an overlay is
        // running.
        EXPECT_FALSE(hall->ButtonsEnabled()) << c.name;
        driver->Step(5);  // the overlay ends; the scene load leaves only the kept objects
        // The game object survives the scene load, so its values can be read after the hall is
        // gone. The scene name is empty where no load took place.
        const HandOver got{game->MatchId(),
                           game->IdPlayerLocal(),
                           game->IdPlayerRemote(),
                           game->PlayerRemoteName(),
                           game->PlayerRemoteAvatar(),
                           formOpen,
                           SceneManager::CurrentScene()};
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// The same handler is called twice, first with an avatar of version 2 and then with version 1. The
// refusal must leave no trace, or the second call would start from a half-written hand-over.
TEST_F(ChallengeLists, AFigureOfAnotherVersionGetsTheVersionBoxAndNoHandOver) {
    game->MatchId(-9);
    Avatar other;
    other._id = 70;
    other._version = 2;
    hall->HandleAvatarBaloon_OnPressedChallenge(other);
    EXPECT_EQ(BoxText(), Util_Texts::getText(20015));
    EXPECT_EQ(game->MatchId(), -9);
    EXPECT_FALSE(driver->IsActive("LoadingToDeckGame"));
    // The hall is locked while the box is open and becomes usable again a little after it is
    // answered.
    hall->_messageBox->OK();
    driver->RunFor(0.6f);
    EXPECT_TRUE(hall->ButtonsEnabled());

    other._version = 1;
    other._name = "Zed";
    other._index_head = 4;
    hall->HandleAvatarBaloon_OnPressedChallenge(other);
    EXPECT_EQ(game->MatchId(), -1);
    EXPECT_EQ(game->IdPlayerRemote(), 70);
    // Name and head are joined into one value, "Zed" and 4 giving "Zed4".
    EXPECT_EQ(game->PlayerRemoteName() + std::to_string(game->PlayerRemoteAvatar()), "Zed4");
    EXPECT_TRUE(driver->IsActive("LoadingToDeckGame"));
    EXPECT_FALSE(hall->ButtonsEnabled());
}

// The reply to a removal decides between two endings. An error id other than 0 or unreadable XML
// leaves a box with a text; the remaining cases, a transport failure included, bring the waiting
// list back. Either way the player must have something to act on.
TEST_F(ChallengeLists, RemovingAReceivedChallengeNeverLeavesTheHallInert) {
    // A marker in the `after` column, compared with below; it is not a text that the game shows.
    const std::string page = "waiting list";
    const struct {
        const char* name;
        std::function<void(FakeServer&, const std::string&)> serve;
        std::string after;  // the box text, or the waiting list shown again
    } cases[] = {
        {"error id 0",
         [](FakeServer& s, const std::string& p) { s.Reply(p, "<result><error id=\"0\"/></result>"); }, page},
        {"error id -100",
         [](FakeServer& s, const std::string& p) { s.Reply(p, "<result><error id=\"-100\"/></result>"); },
         KOTRIL_ServerProtocol::ReturnStringError(-100)},
        {"not XML", [](FakeServer& s, const std::string& p) { s.Reply(p, "<result"); },
         "Error in XML erase Match id:402"},
        {"transport error", [](FakeServer& s, const std::string& p) { s.Fail(p, 503); }, page},
        {"no error element", [](FakeServer& s, const std::string& p) { s.Reply(p, "<result/>"); }, page},
        {"no result",
         [](FakeServer& s, const std::string& p) { s.Reply(p, "<other><error id=\"0\"/></other>"); }, page},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        c.serve(*server, Script("match_delete.php"));
        ASSERT_TRUE(Open()) << c.name;
        ASSERT_TRUE(Tap("Tabs/InAttesa")) << c.name;
        ASSERT_TRUE(Loaded()) << c.name;
        ASSERT_TRUE(HeadlessTouch::Tap(
            *driver,
            "Hall/ChallengeForm/List/Content/Anchor/RowMatchPending/RowMatchAccept/Skin/ButtonRemove"));
        // The question takes the form's place, so the list has to be built anew afterwards.
        EXPECT_FALSE(Form()) << c.name;
        EXPECT_EQ(BoxText(), Util_Texts::getText(20033) + "\nIda VS Tester?") << c.name;
        // Taken before the answer, since reopening the form sends further list requests that the
        // later check counts against this.
        const std::size_t lists = Sent("match_filter.php");
        hall->_messageBox->OK();
        ASSERT_TRUE(RunUntil([this] { return Sent("match_delete.php") == 1u; })) << c.name;
        // The row pressed was match 402, and the request carries that id and nothing else.
        EXPECT_EQ(server->RequestsTo(Script("match_delete.php"))[0].form,
                  (std::vector<std::pair<std::string, std::string>>{{"match_id", "402"}}));
        // Gives the hall time to react to the reply and open either the box or the form before the
        // busy flag is looked at.
        Settle(20);
        ASSERT_TRUE(Loaded()) << c.name;
        if (c.after == page) {
            ASSERT_TRUE(Form()) << c.name;
            EXPECT_TRUE(Form()->_buttonInAttesa->IsOn()) << c.name;
            // The last list requested must be the waiting one, whatever the reopened form asked
            // for before it.
            EXPECT_EQ(server->RequestsTo(Script("match_filter.php")).back().Field("filter"), "0") << c.name;
            EXPECT_GT(Sent("match_filter.php"), lists) << c.name;
            EXPECT_EQ(Rows().size(), 2u) << c.name;
            EXPECT_EQ(BoxText(), "<no box>") << c.name;
        } else {
            EXPECT_EQ(BoxText(), c.after) << c.name;
            // Answering the box has to give the hall back, as there is no form behind it.
            hall->_messageBox->OK();
            driver->RunFor(0.6f);
            EXPECT_TRUE(hall->ButtonsEnabled()) << c.name;
        }
        EXPECT_TRUE(NotInert()) << c.name;
    }
}

// Declining sends nothing to the server and still has to reopen the form, because asking the
// question closed it.
TEST_F(ChallengeLists, AnsweringNoToTheRemovalShowsTheWaitingListAgain) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Tap("Tabs/InAttesa"));
    ASSERT_TRUE(Loaded());
    // Called directly with an empty entry: the content does not matter when the answer is no.
    Form()->HandleButton_OnPressButtonRemoveMatch(KOTRIL_ServerProtocol::FILTER_MATCH::Data{});
    hall->_messageBox->NO();
    Settle(20);
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Sent("match_delete.php"), 0u);
    ASSERT_TRUE(Form());
    EXPECT_TRUE(Form()->_buttonInAttesa->IsOn());
    EXPECT_EQ(Rows().size(), 2u);
}

// The press line is a height in the scene, so scrolling carries rows across it. The first row must
// stop reacting while the first one at or below the line still works.
TEST_F(ChallengeLists, RowsScrolledAboveThePressLineCannotBePressed) {
    server->Reply(Script("avatar_filter.php"), Players(10));
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Tap("Tabs/Avatars"));
    ASSERT_TRUE(Loaded());
    ASSERT_EQ(Rows().size(), 10u);
    // Drag the list up by about a row on its bare left edge, slowly so that it does not coast on.
    Vector2 from;
    ASSERT_TRUE(HeadlessTouch::ScreenPointOf(*driver, "Hall/ChallengeForm/List", from));
    // Shifts the start 6.2 * 72 = 446.4 pixels to the left, clear of the rows' buttons.
    from.x -= 6.2f * 72;
    // The finger travels 72 pixels, 36 on either side of the list's middle, over one second.
    HeadlessTouch::Drag(*driver, {from.x, from.y + 36}, {from.x, from.y - 36}, 1.0f);
    Settle(60);
    GameObject* first = Form()->FirstRow();
    // Confirms that the drag was long enough; otherwise the tap below would test a row that may be
    // pressed.
    ASSERT_GT(first->transform.Position().y, KOTRIL_TemplateRecord::kPressLine);
    HeadlessTouch::Tap(*driver, "Hall/ChallengeForm/List/Content/Anchor/RowPlayer/Skin/Button");
    EXPECT_FALSE(driver->IsActive("LoadingToDeckGame"));
    std::string path = "Hall/ChallengeForm/List/Content/Anchor/RowPlayer";
    GameObject* row = first;
    // Goes down the nested rows, adding one path element for each, until it reaches a row that is
    // not above the line. It fails if the list ends before that.
    while (row->transform.Position().y > KOTRIL_TemplateRecord::kPressLine) {
        path += "/RowPlayer";
        row = driver->Find(path);
        ASSERT_TRUE(row);
    }
    // Read before the tap, because the tap closes the form and the row goes with it.
    const std::string name = row->Find("Skin/Name")->GetComponent<TextMesh>()->text;
    EXPECT_NE(name, "P0");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, path + "/Skin/Button"));  // the hand-over closes the form
    EXPECT_TRUE(driver->IsActive("LoadingToDeckGame"));
    EXPECT_EQ(game->PlayerRemoteName(), name);
}

// A row outside the window is switched off in three ways: its skin is not drawn, its button takes
// no touch and its record component is disabled. A disabled component gets no update of its own,
// so something else has to wake it when it scrolls back in; the second half checks this.
TEST_F(ChallengeLists, RowsOutsideTheListWindowAreNeitherDrawnNorPressed) {
    server->Reply(Script("avatar_filter.php"), Players(10));
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Tap("Tabs/Avatars"));
    ASSERT_TRUE(Loaded());
    std::string path = "Hall/ChallengeForm/List/Content/Anchor/RowPlayer";
    // The path already names the first row, so nine more elements lead to the tenth, "P9".
    for (int i = 1; i < 10; ++i) path += "/RowPlayer";
    auto* last = driver->Find(path)->GetComponent<KOTRIL_TemplateRecord>();
    EXPECT_FALSE(last->InWindow());
    EXPECT_FALSE(last->_skin->rendererEnabled);
    EXPECT_FALSE(last->_button->Enabled());
    EXPECT_FALSE(last->IsActiveAndEnabled()) << "a row outside the window is passed by each frame";
    EXPECT_TRUE(Form()->FirstRow()->GetComponent<KOTRIL_TemplateRecord>()->InWindow());

    Form()->_scrollArea->Value(1);  // to the end of the list
    Settle(3);
    EXPECT_TRUE(last->InWindow());
    EXPECT_TRUE(last->_skin->rendererEnabled);
    EXPECT_TRUE(last->IsActiveAndEnabled());
    // The first row went the other way and must have lost its button by the same scroll.
    EXPECT_FALSE(Form()->FirstRow()->GetComponent<KOTRIL_TemplateRecord>()->_button->Enabled())
        << "gone out of the window";
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, path + "/Skin/Button"));
    EXPECT_EQ(game->PlayerRemoteName(), "P9");
}

// Scrolled down, back up and to the top again: at every stop exactly the rows across the list's window are
// shown, whichever way the rows came in or went out.
TEST_F(ChallengeLists, EveryScrollShowsExactlyTheRowsAcrossTheWindow) {
    // Thirty rows are far more than fit, so at each stop some are inside and some outside.
    server->Reply(Script("avatar_filter.php"), Players(30));
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Tap("Tabs/Avatars"));
    ASSERT_TRUE(Loaded());
    const UIScrollableArea* area = Form()->_scrollArea.Get();
    // Covers jumps to both ends, a step as small as 0.30 to 0.31 and a reversal from there, since
    // rows enter and leave at opposite edges depending on the direction.
    for (float value : {0.0f, 0.5f, 1.0f, 0.3f, 0.31f, 0.9f, 0.1f, 0.0f}) {
        Form()->_scrollArea->Value(value);
        Settle(2);
        const Transform& window = area->GetGameObject()->transform;
        const float centre = window.Position().y;
        // The visible length is in the window's own units; the scale turns it into scene units,
        // and half of it reaches from the centre to either edge.
        const float half = area->VisibleAreaLength() * window.LossyScale().y / 2;
        int shown = 0, rows = 0;
        // Follows the nesting from row to row, counting hidden rows as well.
        for (GameObject* row = Form()->FirstRow(); row; row = KOTRIL_ScrollListForm::NextRow(row), ++rows) {
            const auto* record = row->GetComponent<KOTRIL_TemplateRecord>();
            // Note that h is half the row's height, measured from its position to an edge.
            const float y = row->transform.Position().y, h = record->Height() / 2;
            // True when any part of the row overlaps the window. With the centre at 0, half 3 and
            // h 0.4, a row at y 3.3 has its lower edge at 2.9 and shows, while one at 3.5 ends at
            // 3.1 and does not.
            const bool across = y + h > centre - half && y - h < centre + half;
            EXPECT_EQ(record->InWindow(), across) << "row " << rows << " at scroll " << value;
            shown += across ? 1 : 0;
        }
        EXPECT_EQ(rows, 30);
        // These two limits keep the comparison honest: with every row shown, or none, it could
        // agree without the window playing a part.
        EXPECT_GT(shown, 0) << value;
        EXPECT_LT(shown, 30) << value;
    }
}

// The whole hall scene, online: the bar's battle button, a match in progress, and a removal.
class ChallengeListsInHall : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        PlayerPrefs::DeleteAll();
        TouchManager::Reset();
        // Comes before the assignments to the hall's statics below, so that it cannot wipe them.
        HallSupport::ResetHallStatics();
        KOTRIL_MainMenuController::_daily = true;  // this run has seen the daily dialog
        Util_Controller::ResetForTests();
        KOTRIL_MainMenuController::IsConnect = [] { return true; };
        for (const char* name : {"FakeMainMenuDeck", "FakeGame"}) SceneManager::Register(name, [] {});
        // The replies and the remembered player have to be in place before the scene is built,
        // because the hall logs on by itself in its first frames.
        ReplyOnlineHallVisit(*server, Script(""));
        HallSupport::RememberPlayer();
        GameObject::Create("Controller")->AddComponent<Util_Controller>();
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        {
            // The scope covers the building alone and ends before any frame runs.
            BuildScope scope;
            hall = HallScene::Build(GameObject::Create("MainMenu"));
        }
        driver->RunFor(2.0f);
    }
    void TearDown() override {
        ServerFixture::TearDown();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
        HallSupport::ResetHallStatics();
    }
    // Counts every list request since SetUp; the tests below rely on these running totals.
    std::size_t Sent() const { return server->RequestsTo(Script("match_filter.php")).size(); }
    // Logged on with the bar usable, then the battle button's form with its first list.
    void OpenForm() {
        // The logon and the bar become ready at different times, so both are awaited before the
        // tap; a tap on a locked bar would be lost.
        ASSERT_TRUE(RunUntil([] { return KOTRIL_GameData::Logon; }, 900));
        ASSERT_TRUE(RunUntil([this] { return hall->ButtonsEnabled(); }, 900)) << HallSupport::Dump(*hall);
        driver->Step();
        // The flag alone would be satisfied before the request has started. Form, flag and exactly
        // one new request together mean that the first list has arrived.
        const std::size_t before = Sent();
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/Buttons/Battle"));
        ASSERT_TRUE(RunUntil(
            [this, before] { return hall->_challengeForm && !hall->_busy && Sent() == before + 1; }));
        Settle(3);
    }
    KOTRIL_MainMenuController* hall = nullptr;
};

// Here the remembered player is Mara, id 42, and the server sends the same match 301 that Tester
// saw in the other fixture. Local and remote ids therefore come out the other way round, although
// the reply is identical.
TEST_F(ChallengeListsInHall, TheBattleButtonsListHandsAMatchInProgressToTheMatch) {
    ASSERT_TRUE(RunUntil([] { return KOTRIL_GameData::Logon; }, 900));
    ASSERT_TRUE(RunUntil([this] { return hall->ButtonsEnabled(); }, 900)) << HallSupport::Dump(*hall);
    driver->Step();
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/Buttons/Battle"));
    ASSERT_TRUE(RunUntil([this] { return hall->_challengeForm && !hall->_busy && Sent() == 1; }));
    Settle(3);
    ASSERT_TRUE(
        HeadlessTouch::Tap(*driver, "MainMenu/ChallengeForm/List/Content/Anchor/RowMatchCombat/Skin/Button"));
    // The hall's own overlay runs here, which takes longer than the three frames of the other
    // fixture, hence the generous limit.
    ASSERT_TRUE(RunUntil([] { return SceneManager::CurrentScene() == "FakeGame"; }, 600));
    EXPECT_EQ(game->MatchId(), 301);
    EXPECT_EQ(game->IdPlayerLocal(), 42);  // Mara, second in the match
    EXPECT_EQ(game->IdPlayerRemote(), 7);
}

TEST_F(ChallengeListsInHall, ARemovedChallengeLeadsBackToTheWaitingList) {
    OpenForm();
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/ChallengeForm/Tabs/InAttesa"));
    // One request for the list in progress and one for the waiting list.
    ASSERT_TRUE(RunUntil([this] { return !hall->_busy && Sent() == 2; }));
    Settle(3);
    ASSERT_TRUE(HeadlessTouch::Tap(
        *driver,
        "MainMenu/ChallengeForm/List/Content/Anchor/RowMatchAccept/Skin/ButtonRemove"));  // Mara received
                                                                                          // both
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/QuestionBox/button"));
    // Reopening the form loads its usual first tab and then the waiting one, which adds two
    // requests to the earlier two. Stopping at three would catch the form on the wrong tab.
    ASSERT_TRUE(RunUntil([this] { return Sent() == 4 && !hall->_busy; }));  // in progress, then waiting
    Settle(3);
    ASSERT_EQ(server->RequestsTo(Script("match_delete.php")).size(), 1u);
    // The id of the first row, the one whose remove button was tapped.
    EXPECT_EQ(server->RequestsTo(Script("match_delete.php"))[0].Field("match_id"), "401");
    ASSERT_TRUE(hall->_challengeForm);
    EXPECT_TRUE(hall->_challengeForm->_buttonInAttesa->IsOn());
    // The server keeps sending the same file, so both challenges are listed again. The check is
    // that the waiting list was refilled, with its second row nested in the first, and not that
    // the removed entry is gone.
    EXPECT_TRUE(driver->Exists("MainMenu/ChallengeForm/List/Content/Anchor/RowMatchAccept/RowMatchAccept"));
}

}  // namespace
