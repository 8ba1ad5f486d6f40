/*
 * Tests the opponent's card in its two forms, the one for a player and the one for a dungeon. Open
 * hands a card a record with just an id and a name; the look and results then come from the hall
 * list offline or from get_user_info.php online. Mode and reply are therefore set before Open. The
 * loaded counter tells when a card has finished, and loops that open several cards destroy the old
 * one and set the counter back before the next.
 */
#include "accounts/avatar_enemy_profile.h"

#include <gtest/gtest.h>

#include "accounts/avatar_enemy_profile_dungeon.h"
#include "accounts/favorite_star.h"
#include "accounts/profile_templates.h"
#include "core/model/player.h"
#include "foundation/texts.h"
#include "platform/services/device.h"
#include "platform/toolkit/box_collider.h"
#include "profile_fixture.h"

namespace {

using AvatarRef = std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>;

// Logs a player on and supplies the card, its readable labels and a standard server reply to the
// tests below.
class EnemyProfile : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        LogOn(57);
        // One card, so that the player has a strength and the opponent's is shown.
        game->Player()->Deck().AddCardFromString("@7@m@1001@@pic@bg@5@6@1@1@1@1@4@4@0@1@1@1");
    }
    KOTRIL_AvatarEnemyProfile* Open(int id, const std::string& name = "Bruno") {
        auto* g = Instantiate(KOTRIL_ProfileTemplates::ServerProfile(), {3, 1, 0});
        // The card starts inactive and off centre, so a test can see that it later stands at x 0.
        // The listener is added before SetData, so that no load can finish unheard.
        g->SetActive(false);
        auto* p = g->GetComponent<KOTRIL_AvatarEnemyProfile>();
        p->OnLoaded.Add(nullptr, this, [this] { ++loaded; });
        auto record = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
        record->_id = id;
        record->_name = name;
        p->SetData(record);
        return p;
    }
    // Name, strength, won/lost/drawn/total.
    std::string Labels() {
        const std::string r = "AvatarEnemyProfile/";
        return Text(r + "Name") + " " + Text(r + "Exp") + " " + Text(r + "Won") + "/" + Text(r + "Lost") +
               "/" + Text(r + "Drawn") + "/" + Text(r + "Played");
    }
    // The fixed part gives hair 3, power 77 and 3 won, 2 lost and 1 drawn, 6 in total; a case adds
    // its sex, bot and version attributes through attrs.
    static std::string Reply(const std::string& attrs) {
        return "<result><message>ok</message><avatar avatar_hair=\"3\" avatar_face=\"12\" "
               "avatar_dressup=\"4\" "
               "avatar_dressdown=\"5\" avatar_gadget=\"1\" avatar_color=\"2\" avatar_win=\"3\" "
               "avatar_lose=\"2\" "
               "avatar_draw=\"1\" avatar_power=\"77\" " +
               attrs + "/></result>";
    }
    int loaded = 0;
};

// Opens a player the list holds and then one it lacks.
TEST_F(EnemyProfile, OfflineReadsThePlayerFromTheHallList) {
    Offline();
    auto* p = Open(110, "212");
    driver->Step(2);
    // The built-in hall list holds people, not computer players: the name stays as given.
    EXPECT_EQ(Labels(), "212 43 10/5/4/19");
    EXPECT_EQ(
        Layers(*p->_avatar),
        "AvatarFemale character2:on gambe1:on corpo1:on braccio2:on character_00:on capelli10:on extra2:on");
    EXPECT_TRUE(p->_background->rendererEnabled);
    EXPECT_EQ(p->GetTransform().Position().x, 0);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(p->_favourite->GetComponent<KOTRIL_FavoriteStar>()->_idAvatar, 110);

    // An unknown id brings up a box, but the figure is still drawn and the load still counts as
    // finished, the second in this test.
    auto* missing = Open(999);
    driver->Step(2);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{Util_Texts::getText(20014) + "|" + Util_Texts::getText(20035)}));
    EXPECT_TRUE(missing->_avatar->_volto->rendererEnabled);
    EXPECT_EQ(loaded, 2);
}

// Goes through the attributes that change what the card shows: sex, bot mark and version.
TEST_F(EnemyProfile, OnlineShowsTheReplysLookAndResults) {
    struct Case {
        std::string attrs, name, labels, collection, hair;
        float version;
    };
    const std::string bot = Util_Texts::getText(212);
    // A version reads with a comma or a point, and is 1 when absent. The bot mark reads in
    // capitals too, and turns the name "212" into text 212; without it the name stays. Of the
    // sexes given here only a capital M draws the male figure; "m" and an empty one draw the
    // female.
    const std::vector<Case> cases = {
        {"avatar_sex=\"M\" avatar_version=\"1,5\"", "Bruno", "Bruno 77 3/2/1/6", "AvatarMale", "capelli4",
         1.5f},
        {"avatar_sex=\"F\" avatar_bot=\"TRUE\"", "212", bot + " 77 3/2/1/6", "AvatarFemale", "capelli4",
         1.0f},
        {"avatar_sex=\"m\" avatar_bot=\"false\"", "212", "212 77 3/2/1/6", "AvatarFemale", "capelli4", 1.0f},
        {"avatar_sex=\"\" avatar_version=\"2.25\"", "Ada", "Ada 77 3/2/1/6", "AvatarFemale", "capelli4",
         2.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        server->ClearRequests();
        server->Reply(Script("get_user_info.php"), Reply(c.attrs));
        auto* p = Open(41, c.name);
        ASSERT_TRUE(RunUntil([&] { return loaded > 0; }));
        EXPECT_EQ(FormsTo("get_user_info.php"), (std::vector<std::string>{"user_id=41"}));
        EXPECT_EQ(Labels(), c.labels);
        EXPECT_EQ(p->_avatar->_capelli->collection, c.collection);
        EXPECT_EQ(p->_avatar->_capelli->spriteName, c.hair);
        EXPECT_FLOAT_EQ(p->_data->_version, c.version);
        // The labels are found by path, and the next card has the same name, so this one must be
        // gone first.
        Object::Destroy(p->GetGameObject());
        driver->Step(1);
        loaded = 0;
    }

    // Look numbers that do not read draw the first part.
    server->Reply(Script("get_user_info.php"),
                  "<result><avatar avatar_hair=\"x\" avatar_face=\"1.5\" avatar_sex=\"M\"/></result>");
    auto* p = Open(41);
    ASSERT_TRUE(RunUntil([&] { return loaded > 0; }));
    // Both numbers count as 0: "1.5" is not cut to 1, which would draw character_01.
    EXPECT_EQ(p->_avatar->_capelli->spriteName, "capelli1");
    EXPECT_EQ(p->_avatar->_volto->spriteName, "character_00");
    EXPECT_TRUE(Boxes().empty());
}

// Checks that a failed load still leaves a figure on the card, and which failures open a box.
TEST_F(EnemyProfile, FailedRepliesShowTheirBoxAndTheFigure) {
    struct Case {
        int status;
        std::string reply, box;
        int loaded;
    };
    const std::string caption = Util_Texts::getText(20014);
    // A failed request is the one case that never reports a finished load. A reply cut short names
    // the user id, 41, after its text, while an error id of -1 shows its text alone. A readable
    // reply with another root element opens no box.
    const std::vector<Case> cases = {
        {500, "", "Error|500 Internal Server Error", 0},
        {200, "<result><avatar", caption + "|" + Util_Texts::getText(20036) + "41", 1},
        {200, "<result><error id=\"-1\"/></result>", caption + "|" + Util_Texts::getText(20035), 1},
        {200, "<answer><avatar avatar_sex=\"M\"/></answer>", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        if (c.status == 200)
            server->Reply(Script("get_user_info.php"), c.reply);
        else
            server->Fail(Script("get_user_info.php"), c.status);
        server->ClearRequests();
        auto* p = Open(41);
        std::vector<std::string> exits;
        p->OnExit.Add(nullptr, this, [&] { exits.push_back("exit"); });
        // Waits for the request and not for the load, since the failed request would never raise
        // OnLoaded.
        ASSERT_TRUE(RunUntil([&] { return !server->RequestsTo(Script("get_user_info.php")).empty(); }));
        Settle(20);
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_TRUE(p->_avatar->_volto->rendererEnabled);
        EXPECT_FALSE(p->_background->rendererEnabled);
        if (c.box.empty()) {
            EXPECT_TRUE(Boxes().empty());
        } else {
            EXPECT_EQ(Boxes(), (std::vector<std::string>{c.box}));
            // While the box is up the card's own buttons are dead; its OK then leaves the card,
            // heard as one exit.
            EXPECT_FALSE(p->_buttons[0]->GetComponent<BoxCollider>()->Enabled());
            ASSERT_TRUE(Tap("MessageBox/OK"));
            EXPECT_EQ(exits, (std::vector<std::string>{"exit"}));
        }
        Object::Destroy(p->GetGameObject());
        driver->Step(1);
        loaded = 0;
    }
}

// Deleting a favourite asks a question first, and the card hears of it through two class-wide
// events: one blocks its buttons, the other frees them.
TEST_F(EnemyProfile, TheStarsQuestionBlocksTheButtonsUntilAnswered) {
    Offline();
    auto* p = Open(110);
    driver->Step(2);
    std::vector<std::string> said;
    p->OnChallenge.Add(nullptr, this,
                       [&](AvatarRef r) { said.push_back("challenge " + std::to_string(r->_id)); });
    p->OnExit.Add(nullptr, this, [&] { said.push_back("exit"); });
    KOTRIL_FavoriteStar::OnFavoriteBeforeDelete.Raise();
    // The tap itself has to go through; that nothing is said shows the button was blocked.
    ASSERT_TRUE(Tap("AvatarEnemyProfile/Buttons/Exit"));
    EXPECT_TRUE(said.empty());
    KOTRIL_FavoriteStar::OnFavoriteAfterDelete.Raise();
    ASSERT_TRUE(Tap("AvatarEnemyProfile/Buttons/Exit"));
    ASSERT_TRUE(Tap("AvatarEnemyProfile/Buttons/Challenge"));
    // Just the two taps after the answer are heard, in order, and the challenge carries the record
    // with id 110.
    EXPECT_EQ(said, (std::vector<std::string>{"exit", "challenge 110"}));
    // A challenge blocks the dialog.
    EXPECT_FALSE(p->_buttons[1]->GetComponent<BoxCollider>()->Enabled());
}

// Checks which pictures stand behind a dungeon opponent, then the numbers and the challenge.
TEST_F(EnemyProfile, TheDungeonProfileShowsOneTotemAndItsBackground) {
    using T = KOTRIL_DungeonMapNode::TotemType;
    struct Case {
        bool totem;
        T type;
        int gfx;
        std::string totems, dungeons;  // active children, "-" when the group is hidden
    };
    // Child 0 of the totems is on whenever the group is, and water adds child 3. A picture number
    // of -1 hides the dungeons, otherwise it picks the child. The last row has a type but is no
    // totem, so the totems stay hidden.
    const std::vector<Case> cases = {
        {true, T::kWater, -1, "0 3", "-"},
        {true, T::kNone, 2, "0", "2"},
        {false, T::kPrehistoric, 0, "-", "0"},
    };
    // Reads the group's own switch first, because children keep theirs when the group is hidden:
    // without this check a hidden group would still list them.
    auto active = [](GameObject* group) {
        if (!group->ActiveSelf()) return std::string("-");
        std::string out;
        for (std::size_t i = 0; i < group->ChildCount(); ++i)
            if (group->GetChild(i)->ActiveSelf()) out += (out.empty() ? "" : " ") + std::to_string(i);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto* g = Instantiate(KOTRIL_ProfileTemplates::DungeonProfile());
        driver->Step(1);
        auto* p = g->GetComponent<KOTRIL_AvatarEnemyProfileDungeon>();
        auto opponent = std::make_shared<KOTRIL_DungeonMapNode::Avatar>();
        opponent->_isTotem = c.totem;
        opponent->_totemType = static_cast<int>(c.type);
        opponent->_dungeonGfxID = c.gfx;
        p->Name(Util_Texts::getText(31027) + " Rex");
        // 30 is the strength; the other three add up to the 10 played, and the last of them is the
        // 3 lost.
        p->SetData(opponent, 30, 5, 2, 3);
        EXPECT_EQ(active(g->Find("totems")), c.totems);
        EXPECT_EQ(active(g->Find("dungeons")), c.dungeons);
        EXPECT_FALSE(p->_avatar->GetGameObject()->ActiveSelf());
        EXPECT_EQ(Text("AvatarEnemyProfileDungeon/Exp") + " " + Text("AvatarEnemyProfileDungeon/Played"),
                  "30 10");
        EXPECT_EQ(Text("AvatarEnemyProfileDungeon/Lost"), "3");
        // The challenge hands on no record.
        int challenges = 0;
        // A call without a record adds 1 and one with a record 100, so a sum of 1 proves a single
        // call that handed on none.
        p->OnChallenge.Add(nullptr, this, [&](AvatarRef r) { challenges += r ? 100 : 1; });
        ASSERT_TRUE(Tap("AvatarEnemyProfileDungeon/Buttons/Challenge"));
        EXPECT_EQ(challenges, 1);
        Object::Destroy(g);
        driver->Step(1);
    }
}

}  // namespace

namespace {

// Runs the dungeon card's own request, which SetData is not used for here.
TEST_F(EnemyProfile, TheDungeonProfilesRequestShowsTheRecordsOwnName) {
    server->Reply(Script("get_user_info.php"), Reply("avatar_sex=\"M\" avatar_bot=\"true\""));
    auto* g = Instantiate(KOTRIL_ProfileTemplates::DungeonProfile());
    driver->Step(1);
    auto* p = g->GetComponent<KOTRIL_AvatarEnemyProfileDungeon>();
    p->OnLoaded.Add(nullptr, this, [this] { ++loaded; });
    // The record is put in by hand, with the name "212", which the other card would replace by
    // text 212 for a computer player.
    p->_data = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    p->_data->_name = "212";
    p->StartRoutine(p->__getInfo(41));
    ASSERT_TRUE(RunUntil([&] { return loaded > 0; }));
    EXPECT_EQ(FormsTo("get_user_info.php"), (std::vector<std::string>{"user_id=41"}));
    // A computer player keeps the record's name: no text lookup here.
    EXPECT_TRUE(p->_data->_isBot);
    const std::string r = "AvatarEnemyProfileDungeon/";
    EXPECT_EQ(Text(r + "Name") + " " + Text(r + "Exp") + " " + Text(r + "Won") + "/" + Text(r + "Played"),
              "212 77 3/6");
    EXPECT_EQ(p->_avatar->_capelli->collection, "AvatarMale");
    EXPECT_TRUE(p->_background->rendererEnabled);
}

// An Italian player reads the opponent's card in Italian: captions come from the text table, not the code.
TEST_F(EnemyProfile, CaptionsFollowThePlayersLanguage) {
    Device::SetLanguageOverride("it");
    // The fixture's texts object was made before the language changed, so it is replaced by one
    // that starts under the new language.
    Object::Destroy(driver->Find("Texts"));
    KOTRIL_GameData::OFFLINE = true;
    GameObject::Create("ItalianTexts")->AddComponent<Util_Texts>();
    driver->Step(2);
    // Makes sure the Italian table is in use before the card opens; otherwise the caption checks
    // below would blame the card for missing texts.
    ASSERT_EQ(Util_Texts::getText(27312), "Giocate");
    Offline();
    Open(110, "212");
    driver->Step(2);
    const std::string r = "AvatarEnemyProfile/";
    EXPECT_EQ(Text(r + "PlayedCaption"), "Giocate");
    EXPECT_EQ(Text(r + "WonCaption"), "Vinte");
    EXPECT_EQ(Text(r + "ExpCaption"), "Forza");
    Device::SetLanguageOverride("");
}

}  // namespace
