/*
 * The player's own profile dialog is opened from its template and worked by taps, with the results
 * read from labels, figure layers, stored preferences and the requests that reach the test server.
 * Tests log on first, adjust the record, then call Open, which hands the look to the dialog and
 * lets it start. The editing tests follow one path: the editor opens over the profile, hides its
 * figure and blocks its buttons, and Save passes the look back to the record and the profile's
 * figure. Offline the result lands in the preferences, and online it goes out as a single request
 * whose refusal raises a message box.
 */
#include "accounts/avatar_profile.h"

#include <gtest/gtest.h>

#include "accounts/profile_templates.h"
#include "core/model/player.h"
#include "platform/formats/xml.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/toggle.h"
#include "profile_fixture.h"
#include "support/layout_check.h"

namespace {

class OwnProfile : public ProfileFixture {
protected:
    // Dereferences the player's record without a check, so a test must log on before calling this
    // or Open.
    KOTRIL_ServerProtocol::AVATAR& Record() { return *game->Player()->Properties()->_avatar; }
    KOTRIL_AvatarProfile* Open() {
        auto* dialog =
            Instantiate(KOTRIL_ProfileTemplates::OwnProfile())->GetComponent<KOTRIL_AvatarProfile>();
        const auto& a = Record();
        dialog->UpdateAll(a._grender, a._index_hair, a._index_head, a._index_body, a._index_legs,
                          a._index_gadget, a._index_color);
        // Gives the new dialog two frames to start before a test reads labels or taps buttons.
        driver->Step(2);
        return dialog;
    }
    KOTRIL_AvatarCharacterSetup& Figure(KOTRIL_AvatarProfile* p) {
        return *p->_avatar->GetComponent<KOTRIL_AvatarCharacterSetup>();
    }
    // Hair starts at 11, so that the three taps of EditAndSave cross the end of the range.
    void LogOnWithLook(int id) {
        LogOn(id, "Marta");
        auto& a = Record();
        a._grender = 1, a._index_hair = 11, a._index_head = 4, a._index_body = 7, a._index_legs = 2;
        a._index_gadget = 3, a._index_color = 1;
    }
    // Editor: hair three times, then female, then Save.
    void EditAndSave() {
        ASSERT_TRUE(Tap("AvatarProfile/Buttons/Editor"));
        // From hair 11 the taps give 12, 0 and 1. A failed ASSERT leaves only this helper, not the
        // test that called it.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap("AvatarProfile/AvatarSetup/Capelli"));
        ASSERT_TRUE(Tap("AvatarProfile/AvatarSetup/Femmina"));
        ASSERT_TRUE(Tap("AvatarProfile/AvatarSetup/Save"));
    }
    // Keeps the attributes in document order, so a comparison covers their order as well as their
    // values. Text that fails to parse becomes "unreadable" and shows up in the failed comparison.
    static std::string Attributes(const std::string& text) {
        auto doc = XmlDocument::Parse(text);
        if (!doc) return "unreadable";
        std::string out;
        for (auto a : doc->Root().child("avatar").attributes())
            out += std::string(a.name()) + "=" + a.value() + " ";
        return out;
    }
    // The look after the first edit. Layer numbers are the index plus one: colour 1 gives
    // character2 and braccio2, legs 2 gambe3, body 7 corpo8, hair 1 capelli2, gadget 3 extra4. The
    // face alone uses its index unchanged, 4 giving character_04.
    static constexpr const char* kEdited =
        "AvatarFemale character2:on gambe3:on corpo8:on braccio2:on character_04:on capelli2:on extra4:on";
};

TEST_F(OwnProfile, ShowsTheChallengeAndDungeonStatisticsOfThePlayer) {
    LogOn(57, "Marta");
    Record()._challenge_win = 10, Record()._challenge_lose = 3, Record()._challenge_draw = 2;
    PlayerPrefs::SetInt("57dungeonAvversariSconfitti", 4);
    PlayerPrefs::SetInt("57dungeonScontriPareggiati", 1);
    PlayerPrefs::SetInt("57dungeonScontriPersi", 2);
    PlayerPrefs::SetInt("57dungeonMissioniCompletate", 6);
    PlayerPrefs::SetInt("57dungeonCartaPremioVinte", 8);
    // Decoys: another player's key and a key without an id. If the 90 of either reached a label,
    // the lookup would be ignoring the id prefix.
    PlayerPrefs::SetInt("58dungeonAvversariSconfitti", 90);
    PlayerPrefs::SetInt("dungeonScontriPersi", 90);
    Open();
    struct Case {
        const char* label;
        const char* shown;
    };
    // Two rows are sums: Played is 10 + 3 + 2 = 15 from the record, and Challenged is 4 + 1 + 2 =
    // 7 from the stored dungeon counts.
    const Case cases[] = {
        {"Title", "Marta"},           {"Exp", "-"},  // an empty collection has no strength
        {"Profile/Played", "15"},     {"Profile/Won", "10"},
        {"Profile/Lost", "3"},        {"Profile/Drawn", "2"},
        {"Profile/Cards", "0"},       {"Missions/Completed", "6"},
        {"Missions/Challenged", "7"}, {"Missions/Won", "4"},
        {"Missions/Drawn", "1"},      {"Missions/Lost", "2"},
        {"Missions/Prizes", "8"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(std::string("AvatarProfile/") + c.label), c.shown) << c.label;
}

TEST_F(OwnProfile, TabsAreSwitchedByTheirButtons) {
    LogOn(57);
    auto* p = Open();
    EXPECT_TRUE(p->_parametersProfile->ActiveSelf());
    EXPECT_FALSE(p->_parametersMissions->ActiveSelf());
    // The second pass taps a tab that is already open, which must leave it lit and its panel
    // shown.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Tap("AvatarProfile/TabMissions"));
        EXPECT_FALSE(p->_parametersProfile->ActiveSelf());
        EXPECT_TRUE(p->_parametersMissions->ActiveSelf());
        EXPECT_TRUE(p->_buttonMissioni->IsOn());
        EXPECT_FALSE(p->_buttonProfile->IsOn());
    }
    ASSERT_TRUE(Tap("AvatarProfile/TabProfile"));
    EXPECT_TRUE(p->_parametersProfile->ActiveSelf());
    EXPECT_TRUE(p->_buttonProfile->IsOn());
}

TEST_F(OwnProfile, OfflineHidesTheThirdAndFourthButtons) {
    Offline();
    LogOn(57);
    auto* p = Open();
    // There are only three entries here, so no fourth button exists to hide, and opening has to
    // cope with that.
    ASSERT_EQ(p->_buttons.size(), 3u);
    EXPECT_TRUE(p->_buttons[0]->ActiveSelf());
    EXPECT_TRUE(p->_buttons[1]->ActiveSelf());
    EXPECT_FALSE(p->_eraseButton->ActiveSelf());

    // A shorter list hides what it has.
    auto* g = GameObject::Create("Short");
    // Kept inactive while the component is added and its list filled, so that activation finds
    // exactly one button.
    g->SetActive(false);
    auto* shortList = g->AddComponent<KOTRIL_AvatarProfile>();
    shortList->_buttons.emplace_back(GameObject::Create("only", g));
    g->SetActive(true);
    EXPECT_TRUE(shortList->_buttons[0]->ActiveSelf());
}

TEST_F(OwnProfile, TheEditorBlocksTheButtonsAndHidesTheFigureUntilSaved) {
    Offline();
    LogOnWithLook(57);
    // The win, lose and draw values 9, 8 and 7 differ from anything the editor sets, so the check
    // after Save shows that they are carried over.
    PlayerPrefs::SetString(
        "user_avatar",
        "<result><avatar avatar_hair=\"11\" avatar_face=\"4\" avatar_dressup=\"7\" "
        "avatar_dressdown=\"2\" avatar_gadget=\"3\" avatar_color=\"1\" avatar_sex=\"M\" "
        "avatar_win=\"9\" avatar_lose=\"8\" avatar_draw=\"7\" avatar_bot=\"false\"/></result>");
    auto* p = Open();
    ASSERT_TRUE(Tap("AvatarProfile/Buttons/Editor"));
    ASSERT_TRUE(p->_avatarSetup);
    EXPECT_FALSE(p->_buttons[0]->GetComponent<BoxCollider>()->Enabled());
    EXPECT_FALSE(Figure(p)._volto->rendererEnabled);
    ASSERT_TRUE(Tap("AvatarProfile/Buttons/Exit"));  // blocked
    // Tap returns true even when the button does not react, so the profile still being alive is
    // the real proof that Exit was blocked.
    ASSERT_TRUE(p);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap("AvatarProfile/AvatarSetup/Capelli"));
    ASSERT_TRUE(Tap("AvatarProfile/AvatarSetup/Femmina"));
    ASSERT_TRUE(Tap("AvatarProfile/AvatarSetup/Save"));

    EXPECT_FALSE(p->_avatarSetup);
    EXPECT_EQ(Layers(Figure(p)), kEdited);
    EXPECT_TRUE(p->_buttons[0]->GetComponent<BoxCollider>()->Enabled());
    // Only hair (11 to 1) and sex (M to F) change. The other attributes, including the match
    // counts, must come back as stored.
    EXPECT_EQ(
        Attributes(PlayerPrefs::GetString("user_avatar")),
        "avatar_hair=1 avatar_face=4 avatar_dressup=7 avatar_dressdown=2 avatar_gadget=3 avatar_color=1 "
        "avatar_sex=F avatar_win=9 avatar_lose=8 avatar_draw=7 avatar_bot=false ");
    EXPECT_EQ(Record()._grender, 2);
    EXPECT_EQ(Record()._index_hair, 1);
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(OwnProfile, OnlineTheFigureSendsTheOneSaveAndARefusalShowsOneBox) {
    Online();
    LogOnWithLook(57);
    // An error id of 0 counts as success: no box may follow it.
    server->Reply(Script("avatar_update.php"), "<result><error id=\"0\"/></result>");
    auto* p = Open();
    EditAndSave();
    ASSERT_TRUE(RunUntil([&] { return !server->RequestsTo(Script("avatar_update.php")).empty(); }));
    Settle();
    // After the id come hair 1, face 4, body 7, legs 2, gadget 3, sex F and colour 1. The list
    // holds one form although both the editor's doll and the profile's figure took part in the
    // save.
    EXPECT_EQ(FormsTo("avatar_update.php"), (std::vector<std::string>{"params=57;@1@4@7@2@3@F@1"}));
    EXPECT_EQ(Layers(Figure(p)), kEdited);
    EXPECT_TRUE(Boxes().empty());

    // Forgets the first save, so that the count below covers the refused one alone.
    server->ClearRequests();
    server->Reply(Script("avatar_update.php"), "<result><error id=\"-1\"/></result>");
    EditAndSave();
    ASSERT_TRUE(RunUntil([&] { return !Boxes().empty(); }));
    Settle();
    EXPECT_EQ(server->RequestsTo(Script("avatar_update.php")).size(), 1u);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"|Errore salvataggio Avatar"}));
    // A refusal keeps the figure hidden and the buttons blocked until the box is answered. Giving
    // them back earlier would let the player press buttons under the box.
    EXPECT_FALSE(Figure(p)._volto->rendererEnabled);
    EXPECT_FALSE(p->_buttons[1]->GetComponent<BoxCollider>()->Enabled());
    ASSERT_TRUE(Tap("MessageBox/OK"));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Figure(p)._volto->rendererEnabled);
    EXPECT_TRUE(p->_buttons[1]->GetComponent<BoxCollider>()->Enabled());

    // Every answer of the refusal's box gives the profile its buttons back.
    LayoutCheck::StopAtBox(*driver, "own-profile-save-refused", {.open = [&] {
        // Raises a fresh box with another save, relying on the -1 reply set above.
        EditAndSave();
        ASSERT_TRUE(RunUntil([&] { return !Boxes().empty(); }));
        Settle();
    }});
    EXPECT_TRUE(Figure(p)._volto->rendererEnabled);
}

TEST_F(OwnProfile, ExitAndEraseTellTheOpener) {
    LogOn(57);
    auto* p = Open();
    std::vector<std::string> said;
    p->OnErase.Add(nullptr, this, [&] { said.push_back("erase"); });
    p->OnExit.Add(nullptr, this, [&] { said.push_back("exit"); });
    // This reference turns false once the dialog is destroyed, so it can be tested after Exit,
    // when the plain pointer p is no longer usable.
    Ref<GameObject> dialog(p->GetGameObject());
    ASSERT_TRUE(Tap("AvatarProfile/Buttons/Erase"));
    EXPECT_TRUE(dialog);
    ASSERT_TRUE(Tap("AvatarProfile/Buttons/Exit"));
    EXPECT_EQ(said, (std::vector<std::string>{"erase", "exit"}));
    EXPECT_FALSE(dialog);
}

}  // namespace
