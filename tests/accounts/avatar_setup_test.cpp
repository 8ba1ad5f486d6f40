/*
 * The avatar editor is opened by itself from its template, and its buttons are tapped to see what
 * reaches its doll, the player's record and the server. SetUp logs on and writes a known look into
 * the record, which the panel reads when it opens. Part buttons change the doll only, and the
 * record takes the parts on Save, whereas the sex goes into the record at once. Save raises the
 * panel's own event, then the class-wide one, and closes the panel.
 */
#include "accounts/avatar_setup.h"

#include <gtest/gtest.h>

#include "accounts/profile_templates.h"
#include "core/model/player.h"
#include "platform/toolkit/toggle.h"
#include "profile_fixture.h"

namespace {

class Editor : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        LogOn(57);
        // Gives legs 5, body 4 and hair 2, drawn one higher as gambe6, corpo5 and capelli3, while
        // face 3 stays character_03.
        Look(1, 2, 3, 4, 5, 1, 0);
    }
    void Look(int sex, int hair, int face, int body, int legs, int gadget, int colour) {
        auto& a = Record();
        a._grender = sex, a._index_hair = hair, a._index_head = face, a._index_body = body;
        a._index_legs = legs, a._index_gadget = gadget, a._index_color = colour;
    }
    KOTRIL_ServerProtocol::AVATAR& Record() { return *game->Player()->Properties()->_avatar; }
    KOTRIL_AvatarSetup* Open() {
        auto* panel = Instantiate(KOTRIL_ProfileTemplates::Editor())->GetComponent<KOTRIL_AvatarSetup>();
        driver->Step(2);
        return panel;
    }
    KOTRIL_AvatarCharacterSetup& Doll(KOTRIL_AvatarSetup* panel) {
        return *panel->_avatar->GetComponent<KOTRIL_AvatarCharacterSetup>();
    }
};

TEST_F(Editor, StartsFromTheRecordAndStepsEachPartAtItsBounds) {
    auto* panel = Open();
    auto& doll = Doll(panel);
    EXPECT_EQ(panel->GetGameObject()->GetChild(0), panel->_avatar.Get());
    EXPECT_EQ(
        Layers(doll),
        "AvatarMale character1:on gambe6:on corpo5:on braccio1:on character_03:on capelli3:on extra2:on");
    EXPECT_TRUE(panel->_buttonFilterMale->IsOn());
    EXPECT_FALSE(panel->_buttonFilterFemale->IsOn());

    struct Case {
        const char* button;
        int KOTRIL_AvatarCharacterSetup::*field;
        int from, to;
    };
    using D = KOTRIL_AvatarCharacterSetup;
    // Hair runs 0 to 12, and an index beyond that, such as 20, also returns to 0. Faces run 1 to
    // 50: "Volto" steps down and "Gambe" steps up the same face index, and a 0 is treated as lying
    // outside the range. Row order matters, because the last face row ends on 1, which the sprite
    // check below expects.
    const Case cases[] = {
        {"Capelli", &D::_indexCapelli, 12, 0},  {"Capelli", &D::_indexCapelli, 20, 0},
        {"Volto", &D::_indexVolto, 1, 50},      {"Volto", &D::_indexVolto, 0, 50},
        {"Volto", &D::_indexVolto, 7, 6},       {"Gambe", &D::_indexVolto, 50, 1},
        {"Gambe", &D::_indexVolto, 0, 1},       {"Corpo", &D::_indexCorpo, 49, 0},
        {"Casuale", &D::_indexCharacter, 2, 0}, {"Extra", &D::_indexExtra, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from));
        // Writes the index straight into the doll, so each row starts from its own value whatever
        // the row before left.
        doll.*c.field = c.from;
        ASSERT_TRUE(Tap("AvatarSetup/" + std::string(c.button)));
        EXPECT_EQ(doll.*c.field, c.to);
    }
    // The face is drawn as stepped, and the legs never change in the editor.
    EXPECT_EQ(doll._volto->spriteName, "character_01");
    EXPECT_EQ(doll._indexGambe, 5);
}

TEST_F(Editor, SaveTellsTheOwnerFirstThenTheDollsAndCloses) {
    auto* panel = Open();
    std::vector<std::string> order;
    panel->OnSave.Add(nullptr, this, [&] { order.push_back("OnSave"); });
    KOTRIL_AvatarSetup::OnButtonSave.Add(nullptr, this, [&] { order.push_back("OnButtonSave"); });
    // Watches the panel's object, since Save destroys it and leaves the panel pointer unusable.
    Ref<GameObject> object(panel->GetGameObject());
    ASSERT_TRUE(Tap("AvatarSetup/Save"));
    EXPECT_EQ(order, (std::vector<std::string>{"OnSave", "OnButtonSave"}));
    EXPECT_FALSE(object);
}

TEST_F(Editor, TheSexIsWrittenAtOnceAndStaysWithoutSave) {
    Online();
    auto* panel = Open();
    ASSERT_TRUE(Tap("AvatarSetup/Capelli"));
    ASSERT_TRUE(Tap("AvatarSetup/Femmina"));
    EXPECT_TRUE(panel->_buttonFilterFemale->IsOn());
    EXPECT_FALSE(panel->_buttonFilterMale->IsOn());
    EXPECT_EQ(Doll(panel)._capelli->collection, "AvatarFemale");
    // Pressing the lit toggle again keeps it lit.
    ASSERT_TRUE(Tap("AvatarSetup/Femmina"));
    EXPECT_TRUE(panel->_buttonFilterFemale->IsOn());

    // Closes the panel without Save. The record keeps sex 2, but its hair is still 2 although the
    // doll had stepped to 3.
    Object::Destroy(panel->GetGameObject());
    Settle();
    EXPECT_EQ(Record()._grender, 2);
    EXPECT_EQ(Record()._index_hair, 2);
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(Editor, ItsOwnDollSendsNothing) {
    Online();
    server->Reply(Script("avatar_update.php"), "<result/>");
    Open();
    ASSERT_TRUE(Tap("AvatarSetup/Volto"));
    ASSERT_TRUE(Tap("AvatarSetup/Save"));
    // Waits so that a late request would still be caught. Face 3 stepped down once to 2 shows that
    // Save itself did its work.
    Settle(30);
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(Record()._index_head, 2);
}

}  // namespace
