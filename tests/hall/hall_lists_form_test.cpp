// The challenges form and its rows on their own, headless: tabs, stacking, labels, the wait label,
// the disabled looks and the press line.
#include <gtest/gtest.h>

#include "core/model/player.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "hall/filter_button.h"
#include "hall/filter_button_challenge_avatar.h"
#include "hall/filter_button_match.h"
#include "hall/hall_lists.h"
#include "hall/sfide_scroll_list.h"
#include "hall/template_record.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/toggle.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"
#include "server/server_fixture.h"

namespace {

using Entry = KOTRIL_ServerProtocol::FILTER_MATCH::Data;
using Avatar = KOTRIL_ServerProtocol::AVATAR;

// Fixture for the challenges form without a hall around it. SetUp adds the tagged main camera that
// taps and screen points depend on and logs on player 7, "Tester", whose name the completed rows
// compare against. Tests that need the form call Open themselves; tests about single rows skip it
// and leave the rows as root objects. TouchManager is reset before and after each test, so touch
// items of one test cannot take the taps of the next.
class ListForm : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        TouchManager::Reset();
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        LogOn(7, "Tester");
    }
    void TearDown() override {
        ServerFixture::TearDown();
        TouchManager::Reset();
    }
    // A form whose filter events are written to `raised` by name.
    void Open() {
        // `form` is a plain pointer to the component of the new object, so it can be used only
        // while that object lives.
        form = Instantiate(HallLists::ChallengeForm())->GetComponent<KOTRIL_SfideScrollList>();
        // Builds one handler per event. The name is captured as a pointer to a string literal,
        // which outlives every handler, and the trailing space keeps two events apart: a tab that
        // raised twice would read "InAttesa InAttesa ".
        auto log = [this](const char* name) {
            return [this, name](GameObject*) {
                raised += name;
                raised += ' ';
            };
        };
        form->OnFilterInCorso.Add(nullptr, this, log("InCorso"));
        form->OnFilterInAttesa.Add(nullptr, this, log("InAttesa"));
        form->OnFilterCompletate.Add(nullptr, this, log("Completate"));
        form->OnFilterAvatars.Add(nullptr, this, log("Avatars"));
        form->OnFilterAvatarsAll.Add(nullptr, this, log("AvatarsAll"));
        form->OnFilterAvatarsOnLine.Add(nullptr, this, log("AvatarsOnLine"));
        form->OnFilterAvatarsOffLine.Add(nullptr, this, log("AvatarsOffLine"));
        form->OnFilterAvatarsSearch.Add(nullptr, this, log("Search"));
        // The form raises its first filter event during these frames, so `raised` already holds
        // "InCorso " when Open returns. A test that counts later events has to clear it first.
        driver->Step(2);
    }
    // The tabs that are on, and which player sub-tabs show.
    std::string Tabs() const {
        // Gives one line such as "Avatars Players/AvatarsOnLine +sub": the showing tabs that are
        // on, in the fixed order of the loop, then whether the player controls show. The Search
        // control stands for the whole sub-tab group and is not listed as a tab, since it is
        // pressed but does not stay on.
        std::string out;
        for (const char* name : {"InCorso", "InAttesa", "Completate", "Avatars", "Players/AvatarsAll",
                                 "Players/AvatarsOnLine", "Players/AvatarsOffLine"}) {
            const std::string path = std::string("ChallengeForm/Tabs/") + name;
            GameObject* g = driver->Find(path);
            // Hidden sub-tabs keep their look; only what shows counts.
            if (g && g->ActiveInHierarchy() && g->GetComponent<Toggle>()->IsOn())
                out += std::string(name) + " ";
        }
        out += driver->IsActive("ChallengeForm/Tabs/Players/Search") ? "+sub" : "-sub";
        return out;
    }
    // The new row is a root object named after its template, such as "RowMatchCombat", until
    // AddElement hangs it in the list. Until its Data is called it carries no entry.
    GameObject* Row(const Template& t) { return Instantiate(t); }
    GameObject* Anchor() { return driver->Find("ChallengeForm/List/Content/Anchor"); }

    KOTRIL_SfideScrollList* form = nullptr;
    std::string raised;
};

// Both sides get version 1, the version that counts as the same in these tests, so the row is
// pressable unless a test changes it. Scores and date keep their defaults.
Entry Match(int id, int user1, const std::string& name1, int user2, const std::string& name2) {
    Entry e;
    e._matchId = id;
    e._user1_id = user1;
    e._user1_name = name1;
    e._user2_id = user2;
    e._user2_name = name2;
    e._version1 = e._version2 = 1;
    return e;
}

// The steps build on each other: each row of the table starts from the tab state the previous one
// left. Pressing Avatars also turns its AvatarsOnLine sub-tab on, yet just "Avatars " is raised,
// and pressing Search turns the sub-tabs off while Avatars stays on.
TEST_F(ListForm, EachTabRaisesItsEventOnceAndSetsTheOthersAsTheTabBarSays) {
    Open();
    EXPECT_EQ(raised, "InCorso ");  // the form starts on the matches in progress
    EXPECT_EQ(Tabs(), "InCorso -sub");
    const struct {
        const char* tap;
        const char* raised;
        const char* tabs;
    } steps[] = {
        {"InCorso", "", "InCorso -sub"},  // the shown tab is not loaded again
        {"InAttesa", "InAttesa ", "InAttesa -sub"},
        {"Completate", "Completate ", "Completate -sub"},
        {"Avatars", "Avatars ", "Avatars Players/AvatarsOnLine +sub"},
        {"Players/AvatarsAll", "AvatarsAll ", "Avatars Players/AvatarsAll +sub"},
        {"Players/AvatarsOffLine", "AvatarsOffLine ", "Avatars Players/AvatarsOffLine +sub"},
        {"Players/AvatarsOffLine", "", "Avatars Players/AvatarsOffLine +sub"},
        {"Players/Search", "Search ", "Avatars +sub"},
        {"Players/AvatarsOnLine", "AvatarsOnLine ", "Avatars Players/AvatarsOnLine +sub"},
        {"InCorso", "InCorso ", "InCorso -sub"},
    };
    for (const auto& s : steps) {
        // Without the clear the string would grow over the steps, and the empty expectation for a
        // repeated tab could not be told from a missing event.
        raised.clear();
        // Every accepted press starts a new wait, in which the match tabs ignore taps. The wait
        // has to be ended here because no list is loaded in this test.
        form->HideAttendere();  // as a finished list does
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, std::string("ChallengeForm/Tabs/") + s.tap)) << s.tap;
        EXPECT_EQ(raised, s.raised) << s.tap;
        EXPECT_EQ(Tabs(), s.tabs) << s.tap;
    }
}

// Two rules of the wait state: a match tab pressed during it raises nothing, and ending it with an
// empty list shows the text that belongs to the tab that is on.
TEST_F(ListForm, WhileLoadingTheMatchTabsTakeNoPressAndTheEmptyTextFollowsTheTabThatIsOn) {
    Open();
    EXPECT_TRUE(driver->IsActive("ChallengeForm/Attendere"));
    raised.clear();
    // The tap itself succeeds, as the tab is there to be touched; it is the form that drops the
    // press.
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "ChallengeForm/Tabs/InAttesa"));
    EXPECT_EQ(raised, "");

    // Pointers to members let one loop reach each of the four tabs. Each number is the text shown
    // when that tab's list is empty.
    const struct {
        Ref<Toggle> KOTRIL_SfideScrollList::*tab;
        int text;
    } cases[] = {
        {&KOTRIL_SfideScrollList::_buttonInCorso, 15},
        {&KOTRIL_SfideScrollList::_buttonInAttesa, 16},
        {&KOTRIL_SfideScrollList::_buttonCompletate, 17},
        {&KOTRIL_SfideScrollList::_buttonAvatars, 14},
    };
    for (const auto& c : cases) {
        // All four tabs go off before one goes on, so exactly one decides the text. With two on,
        // the result would depend on the order in which the form looks at them.
        for (const auto& other : cases) (form->*other.tab)->SetOn(false, false);
        (form->*c.tab)->SetOn(true, false);
        form->HideAttendere();
        EXPECT_FALSE(driver->IsActive("ChallengeForm/Attendere"));
        EXPECT_TRUE(driver->IsActive("ChallengeForm/Info")) << c.text;
        EXPECT_EQ(form->_info->text, Util_Texts::getText(c.text));
    }
    // One row is enough: HideAttendere now finds a filled list and hides the empty text it showed
    // a moment ago.
    form->AddElement(Row(HallLists::RowMatchPending()));
    form->HideAttendere();
    EXPECT_FALSE(driver->IsActive("ChallengeForm/Info"));
}

// AddElement returns the row just for the first one in an empty list and null for those after it.
// Positions are measured from the anchor, so with a row height of h the fifth row hangs at -1.1 *
// h * 4, which is 4.4 h below the top.
TEST_F(ListForm, RowsHangATenthOfARowApartAndACleanedListStartsAgainAtTheAnchor) {
    Open();
    std::vector<GameObject*> rows;
    for (int i = 0; i < 5; ++i) {
        GameObject* row = Row(HallLists::RowMatchPending());
        GameObject* returned = form->AddElement(row);
        EXPECT_EQ(returned, i == 0 ? row : nullptr);
        rows.push_back(row);
    }
    const float h = rows[0]->GetComponent<KOTRIL_TemplateRecord>()->Height();
    // A height of zero would put every row at the anchor and let the spacing check pass without
    // proving anything.
    ASSERT_GT(h, 0);
    const float top = Anchor()->transform.Position().y;
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(rows[i]->transform.Position().y - top, -1.1f * h * i, 1e-4f) << i;

    // Cleared and refilled within one frame, as a tab change does.
    Object::Destroy(form->FirstRow());
    // Destroy takes effect at the end of the frame, but FirstRow must already pass over the dying
    // row. Otherwise the refill would be hung under a row that is about to vanish.
    EXPECT_EQ(form->FirstRow(), nullptr);
    GameObject* again = Row(HallLists::RowMatchPending());
    EXPECT_EQ(form->AddElement(again), again);
    // After this step the old rows are really gone, so the anchor must hold the new one alone.
    driver->Step();
    EXPECT_EQ(Anchor()->ChildCount(), 1u);
    EXPECT_EQ(form->FirstRow(), again);
    EXPECT_NEAR(again->transform.Position().y, top, 1e-4f);
}

// With no anchor there is nothing to hang the row on. AddElement then returns null and disposes of
// the row itself, so a caller has nothing to clean up.
TEST_F(ListForm, ARowForAContentWithoutAnchorIsNotLeftBehind) {
    Open();
    // DestroyImmediate removes the anchor before AddElement runs; a plain Destroy would leave it
    // in place until the frame ends.
    Object::DestroyImmediate(Anchor());
    GameObject* row = Row(HallLists::RowMatchPending());
    EXPECT_EQ(form->AddElement(row), nullptr);
    driver->Step();
    EXPECT_FALSE(driver->Exists("RowMatchPending"));
}

TEST_F(ListForm, TheWaitLabelCyclesEveryHalfSecond) {
    Open();
    std::vector<std::string> shown;
    // The offset puts each sample inside a half-second step and not on its edge, where rounding of
    // the frame times could show either text.
    driver->RunFor(0.2f);
    for (int i = 0; i < 8; ++i) {
        shown.push_back(form->_attendere->text);
        driver->RunFor(KOTRIL_SfideScrollList::kWaitStep);
    }
    const auto t = [](int n) { return Util_Texts::getText(n); };
    // The cycle is not a plain loop over four texts: samples four and five both show 20003, and
    // samples six and seven both show 20000. A label that went straight from 20003 back to 20000
    // would differ at the fifth sample.
    EXPECT_EQ(shown, (std::vector<std::string>{t(20000), t(20001), t(20002), t(20003), t(20003), t(20000),
                                               t(20000), t(20001)}));
}

// The player sub-tabs are hidden at this point, as the form starts on a match tab, but they are
// disabled and enabled along with the rest. The list background has a collider and no touch item
// in this check, so it is looked up separately.
TEST_F(ListForm, DisablingTheControlsCoversEveryTabTheExitAndTheListBackground) {
    Open();
    form->DisableButtons();
    std::vector<TouchItem*> items;
    for (const char* p :
         {"Tabs/InCorso", "Tabs/InAttesa", "Tabs/Completate", "Tabs/Avatars", "Tabs/Players/AvatarsAll",
          "Tabs/Players/AvatarsOnLine", "Tabs/Players/AvatarsOffLine", "Tabs/Players/Search", "ButtonExit"})
        items.push_back(driver->Find(std::string("ChallengeForm/") + p)->GetComponent<TouchItem>());
    auto* background = driver->Find("ChallengeForm/List")->GetComponent<BoxCollider>();
    for (TouchItem* item : items) EXPECT_FALSE(item->Enabled()) << item->GetGameObject()->Name();
    EXPECT_FALSE(background->Enabled());
    form->EnableButtons();
    for (TouchItem* item : items) EXPECT_TRUE(item->Enabled()) << item->GetGameObject()->Name();
    EXPECT_TRUE(background->Enabled());
}

// The button is active for an equal version or a bot: version 1.5 is refused for a human and
// accepted for a bot, and version 0 is refused as well. ButtonDisable is the exact opposite, so
// one of the two looks shows at a time.
TEST_F(ListForm, APlayerRowShowsResultsAndOnlyBotsOrTheSameVersionCanBePressed) {
    const struct {
        float version;
        bool bot;
        bool pressable;
    } cases[] = {{1.0f, false, true}, {1.5f, false, false}, {1.5f, true, true}, {0.0f, false, false}};
    std::vector<int> pressed;
    // The event belongs to the row class and not to one row, so this single handler hears every
    // row the loop builds.
    KOTRIL_FilterButtonChallengeAvatar::OnPressButton.Add(nullptr, this,
                                                          [&](const Avatar& a) { pressed.push_back(a._id); });
    for (const auto& c : cases) {
        GameObject* row = Row(HallLists::RowPlayer());
        Avatar a;
        a._id = 40;
        a._name = "Mara";
        a._challenge_win = 7;
        a._challenge_draw = 2;
        a._challenge_lose = 1;
        a._version = c.version;
        a._isBot = c.bot;
        row->GetComponent<KOTRIL_FilterButtonChallengeAvatar>()->Data(a);
        a._id = 41;  // the row keeps its own copy
        EXPECT_EQ(row->Find("Skin/Name")->GetComponent<TextMesh>()->text, "Mara");
        // The last number is the sum of the other three: 7 wins, 2 draws and 1 loss give G10.
        EXPECT_EQ(row->Find("Skin/Info")->GetComponent<TextMesh>()->text, "V7 - P2 - S1 - G10");
        EXPECT_EQ(row->Find("Skin/Button")->ActiveSelf(), c.pressable) << c.version << c.bot;
        EXPECT_EQ(row->Find("Skin/ButtonDisable")->ActiveSelf(), !c.pressable) << c.version << c.bot;
        pressed.clear();
        // Moves the row below the press line, since a press above it is dropped and would look
        // like a refused version.
        row->transform.SetLocalPosition({0, -2, 0});
        driver->Step();
        // The result of the tap is left unchecked because the disabled cases have no active button
        // to hit; `pressed` tells the outcome.
        HeadlessTouch::Tap(*driver, "RowPlayer/Skin/Button");
        EXPECT_EQ(pressed, c.pressable ? std::vector<int>{40} : std::vector<int>{}) << c.version << c.bot;
        Object::Destroy(row);
        // The step completes the destruction, so that the path "RowPlayer" finds the next case's
        // row and not this one.
        driver->Step();
    }
}

// The row looks for the player's name on either side, ignoring case, and reads the score from that
// side: "Ugo" 2 against "tester" 3 is a win, text 20008 in yellow. When neither name is the
// player's, text 20010 is set and the colour is left alone.
TEST_F(ListForm, ACompletedRowShowsTheResultFromThePlayersSide) {
    const Color white = Color::White(), yellow{1, 1, 0}, red{1, 0, 0}, unchanged{0.2f, 0.3f, 0.4f};
    const struct {
        const char* name1;
        int score1;
        const char* name2;
        int score2;
        int text;
        Color color;
    } cases[] = {
        {"Ugo", 2, "tester", 3, 20008, yellow},  // the player second, names in any case
        {"TESTER", 2, "Ugo", 3, 20009, red},    {"Tester", 3, "Ugo", 2, 20008, yellow},
        {"Ugo", 3, "Tester", 2, 20009, red},    {"Tester", 2, "Ugo", 2, 20007, white},
        {"Ugo", 2, "Tester", 2, 20007, white},  {"Ugo", 1, "Ida", 4, 20010, unchanged},
    };
    for (const auto& c : cases) {
        GameObject* row = Row(HallLists::RowMatchClosed());
        // A colour that none of the results uses, so the last case can show that the row did not
        // touch it.
        row->Find("Skin/Result")->GetComponent<TextMesh>()->color = unchanged;
        Entry e = Match(9, 1, c.name1, 2, c.name2);
        e._user1_score = c.score1;
        e._user2_score = c.score2;
        e._date = "2026-12-01";
        row->GetComponent<KOTRIL_FilterButtonMatchClosed>()->Data(e);
        auto text = [row](const char* p) { return row->Find(p)->GetComponent<TextMesh>()->text; };
        EXPECT_EQ(text("Skin/Result"), Util_Texts::getText(c.text)) << c.name1 << c.score1 << c.name2;
        EXPECT_EQ(row->Find("Skin/Result")->GetComponent<TextMesh>()->color, c.color) << c.name1 << c.name2;
        // Joins the labels in the order of the form, so the first case reads "Ugo23tester
        // 2026-12-01". A swapped score or name changes the string.
        EXPECT_EQ(text("Skin/User1") + text("Skin/SkinP1/TextMesh") + text("Skin/SkinP2/TextMesh") +
                      text("Skin/User2") + " " + text("Skin/Date"),
                  std::string(c.name1) + std::to_string(c.score1) + std::to_string(c.score2) + c.name2 +
                      " 2026-12-01");
        EXPECT_TRUE(row->Find("Skin/Button")->ActiveSelf());
        Object::Destroy(row);
    }
    GameObject* row = Row(HallLists::RowMatchClosed());
    Entry e = Match(9, 1, "Tester", 2, "Ugo");
    e._version2 = 1.5f;  // no rematch between versions
    row->GetComponent<KOTRIL_FilterButtonMatchClosed>()->Data(e);
    EXPECT_FALSE(row->Find("Skin/Button")->ActiveSelf());
    EXPECT_TRUE(row->Find("Skin/ButtonDisable")->ActiveSelf());
}

// The row events are static, so handlers are added before any row exists. The rows stand outside a
// form here, which shows that the press line is checked by the row itself.
TEST_F(ListForm, MatchRowsRaiseTheirEntryOnlyBelowThePressLineAndNeverWithoutOne) {
    std::vector<std::string> pressed;
    KOTRIL_FilterButtonMatchCombat::OnPressButton.Add(nullptr, this, [&](const Entry& e) {
        pressed.push_back("combat " + std::to_string(e._matchId) + e._date);
    });
    KOTRIL_FilterButtonMatchAccept::OnPressButton.Add(
        nullptr, this, [&](const Entry& e) { pressed.push_back("accept " + std::to_string(e._matchId)); });
    KOTRIL_FilterButtonMatchAccept::OnPressButtonRemoveMatch.Add(
        nullptr, this, [&](const Entry& e) { pressed.push_back("remove " + std::to_string(e._matchId)); });

    GameObject* empty = Row(HallLists::RowMatchCombat());
    // Well below the press line, so the missing entry is the one reason left for the press to
    // raise nothing.
    empty->transform.SetLocalPosition({0, -3, 0});
    driver->Step();
    HeadlessTouch::Tap(*driver, "RowMatchCombat/Skin/Button");
    EXPECT_TRUE(pressed.empty());
    Object::Destroy(empty);

    GameObject* combat = Row(HallLists::RowMatchCombat());
    Entry e = Match(31, 7, "Tester", 8, "Ugo");
    e._date = "today";
    combat->GetComponent<KOTRIL_FilterButtonMatchCombat>()->Data(e);
    // The press line lies between these two heights: the tap at 2.0 is dropped and the one at 1.4
    // is raised, which leaves one entry in `pressed`.
    for (float y : {2.0f, 1.4f}) {
        combat->transform.SetLocalPosition({0, y, 0});
        driver->Step();
        HeadlessTouch::Tap(*driver, "RowMatchCombat/Skin/Button");
    }
    EXPECT_EQ(pressed,
              std::vector<std::string>{"combat 31"});  // above the line nothing; the copy has no date
    Object::Destroy(combat);

    pressed.clear();
    GameObject* accept = Row(HallLists::RowMatchAccept());
    accept->GetComponent<KOTRIL_FilterButtonMatchAccept>()->Data(Match(32, 8, "Ugo", 7, "Tester"));
    accept->transform.SetLocalPosition({0, -3, 0});
    driver->Step();
    // Both buttons of an accept row raise the same entry through different events, and pressing
    // the first does not use up the row.
    HeadlessTouch::Tap(*driver, "RowMatchAccept/Skin/ButtonRemove");
    HeadlessTouch::Tap(*driver, "RowMatchAccept/Skin/Button");
    EXPECT_EQ(pressed, (std::vector<std::string>{"remove 32", "accept 32"}));
}

// Rows announce a removal through their class-wide event; the form listens and passes the entry on
// through its own OnRemoveMatch, which is what the owner of a form subscribes to.
TEST_F(ListForm, TheFormTurnsARowsRemovalIntoItsOwnEventAndTheExitIntoOnExit) {
    Open();
    std::string heard;
    form->OnRemoveMatch.Add(nullptr, this,
                            [&](const Entry& e) { heard += "remove " + std::to_string(e._matchId); });
    form->OnExit.Add(nullptr, this, [&] { heard += " exit"; });
    KOTRIL_SfideScrollList::OnExitForm.Add(nullptr, this, [&] { heard += " exitForm"; });
    GameObject* accept = Row(HallLists::RowMatchAccept());
    accept->GetComponent<KOTRIL_FilterButtonMatchAccept>()->Data(Match(33, 8, "Ugo", 7, "Tester"));
    form->AddElement(accept);
    // Ends the wait the form started with, as a finished list does.
    form->HideAttendere();
    driver->Step();
    HeadlessTouch::Tap(*driver, "ChallengeForm/List/Content/Anchor/RowMatchAccept/Skin/ButtonRemove");
    HeadlessTouch::Tap(*driver, "ChallengeForm/ButtonExit");
    // The order of the string is the order of the taps. " exitForm" must be absent: the exit
    // button raises the form's OnExit and not the static OnExitForm.
    EXPECT_EQ(heard, "remove 33 exit");
}

}  // namespace
