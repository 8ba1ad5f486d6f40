/*
 * Tests the figure that draws a player's look as layered sprites. They cover how part numbers
 * become sprite names, where unset parts come from, how the figure follows the editor's buttons
 * and how a save reaches the server or the stored document. A test makes a doll, sets its look
 * with UpdateAll and raises the editor's class-wide events. Tests that follow or save step once
 * before UpdateAll, so that the doll's start, which fills unset parts, is over by then.
 */
#include "accounts/avatar_character_setup.h"

#include <gtest/gtest.h>

#include "../server/server_fixture.h"
#include "accounts/avatar_setup.h"
#include "accounts/avatar_templates.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"
#include "platform/toolkit/sprite.h"

namespace {

class Doll : public ServerFixture {
protected:
    KOTRIL_AvatarCharacterSetup* Make() {
        auto* g = Instantiate(KOTRIL_AvatarTemplates::Doll(true));
        return g->GetComponent<KOTRIL_AvatarCharacterSetup>();
    }
    // Joins collection and sprite as "AvatarMale:capelli1", so one comparison covers both.
    static std::string Shown(const Ref<Sprite>& s) { return s->collection + ":" + s->spriteName; }
    // Presses the editor's Save, with the doll's errors recorded.
    void Save(KOTRIL_AvatarCharacterSetup* doll) {
        // The old listener is removed before it is added again; otherwise a second Save in the
        // same test would record an error twice.
        errors.clear();
        doll->OnSaveError.Remove(nullptr, this);
        doll->OnSaveError.Add(nullptr, this, [this](std::string e) { errors.push_back(e); });
        KOTRIL_AvatarSetup::OnButtonSave.Raise();
    }
    std::vector<std::string> errors;
};

// Draws one doll with several looks in turn and compares its layers, dark twins included, with the
// expected names.
TEST_F(Doll, DrawsSpriteNamesFromTheChosenCollection) {
    struct Case {
        int sex, hair, face, body, legs, gadget, colour;
        std::string collection, capelli, volto, corpo, gambe, character, braccio, extra;
    };
    // Hair, body, legs, gadget and colour are drawn one above their number: hair 12 is capelli13,
    // and gadget -1 is extra0. The face keeps its number in two digits, so 7 is character_07. Of
    // the sexes 0 to 3 used here, only 2 takes the female collection.
    const std::vector<Case> cases = {
        {1, 0, 0, 0, 0, 0, 1, "AvatarMale", "capelli1", "character_00", "corpo1", "gambe1", "character2",
         "braccio2", "extra1"},
        {0, 3, 7, 4, 2, -1, 0, "AvatarMale", "capelli4", "character_07", "corpo5", "gambe3", "character1",
         "braccio1", "extra0"},
        {2, 12, 23, 49, 6, 4, 2, "AvatarFemale", "capelli13", "character_23", "corpo50", "gambe7",
         "character3", "braccio3", "extra5"},
        {3, 1, 9, 1, 1, 2, 1, "AvatarMale", "capelli2", "character_09", "corpo2", "gambe2", "character2",
         "braccio2", "extra3"},
    };
    auto* doll = Make();
    for (const auto& c : cases) {
        // Sex and face in one number: 223 is sex 2 with face 23.
        SCOPED_TRACE(c.sex * 100 + c.face);
        doll->UpdateAll(c.sex, c.hair, c.face, c.body, c.legs, c.gadget, c.colour);
        const std::string& col = c.collection;
        EXPECT_EQ(Shown(doll->_capelli), col + ":" + c.capelli);
        EXPECT_EQ(Shown(doll->_capelliDark), col + ":" + c.capelli);
        EXPECT_EQ(Shown(doll->_volto), col + ":" + c.volto);
        EXPECT_EQ(Shown(doll->_corpo), col + ":" + c.corpo);
        EXPECT_EQ(Shown(doll->_gambe), col + ":" + c.gambe);
        EXPECT_EQ(Shown(doll->_character), col + ":" + c.character);
        EXPECT_EQ(Shown(doll->_braccioDark), col + ":" + c.braccio);
        EXPECT_EQ(Shown(doll->_extra), col + ":" + c.extra);
        // The gadget's twin always comes from the male collection.
        EXPECT_EQ(Shown(doll->_extraDark), "AvatarMale:" + c.extra);
    }
    // A negative number keeps the layer's last sprite.
    doll->UpdateAll(1, -1, -1, -1, -1, 0, -1);
    // These names come from the last row of the table, hair 1, face 9 and colour 1, so a row added
    // after it changes what is expected here.
    EXPECT_EQ(doll->_capelli->spriteName, "capelli2");
    EXPECT_EQ(doll->_volto->spriteName, "character_09");
    EXPECT_EQ(doll->_character->spriteName, "character2");
}

// Checks the order in which a starting doll looks for its parts: a number already set, then the
// logged-on player's, then a random one.
TEST_F(Doll, StartFillsUnsetPartsFromThePlayerOrAtRandom) {
    LogOn(5);
    auto& mine = *game->Player()->Properties()->_avatar;
    mine._index_hair = 4, mine._index_head = 11, mine._index_body = 2, mine._index_legs = 3;
    mine._index_gadget = 1, mine._index_color = 0;
    auto* doll = Make();
    // Set before the first step, so start finds it: the face stays 30 although the player has 11.
    // Hair and legs are unset and take the player's 4 and 3, drawn as capelli5 and gambe4.
    doll->_indexVolto = 30;
    driver->Step(1);
    EXPECT_EQ(doll->_volto->spriteName, "character_30");
    EXPECT_EQ(doll->_capelli->spriteName, "capelli5");
    EXPECT_EQ(doll->_gambe->spriteName, "gambe4");
    EXPECT_EQ(doll->path, KOTRIL_AvatarCharacterSetup::pathMale);

    // No global state: random parts inside the editor's ranges.
    Object::Destroy(game->GetGameObject());
    // Gives the destruction a step to take effect before the next doll starts.
    driver->Step(1);
    // The parts are random, so a single doll could be in range by luck; twenty make a wrong range
    // likely to show.
    for (int i = 0; i < 20; ++i) {
        auto* fresh = Make();
        driver->Step(1);
        for (int v : {fresh->_indexCapelli, fresh->_indexVolto, fresh->_indexCorpo, fresh->_indexGambe,
                      fresh->_indexExtra}) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 48);
        }
        EXPECT_TRUE(fresh->_indexCharacter == 0 || fresh->_indexCharacter == 1);
    }
}

// Hiding is judged by the sprites' renderer switches, not by whether their objects are active.
TEST_F(Doll, HideThenShowBringsEveryLayerBack) {
    auto* doll = Make();
    doll->UpdateAll(1, 1, 1, 1, 1, 1, 1);
    doll->Hide();
    const std::vector<Ref<Sprite>*> layers = {
        &doll->_character, &doll->_braccio, &doll->_capelli,   &doll->_volto,     &doll->_corpo,
        &doll->_gambe,     &doll->_extra,   &doll->_extraDark, &doll->_voltoDark, &doll->_characterDark};
    for (auto* s : layers) EXPECT_FALSE((*s)->rendererEnabled);
    doll->Show();
    for (auto* s : layers) EXPECT_TRUE((*s)->rendererEnabled);
}

// Two dolls get the same button events, but one has stopped listening, so its unchanged look is
// the comparison.
TEST_F(Doll, FollowsTheEditorUntilItStops) {
    auto* a = Make();
    auto* b = Make();
    driver->Step(1);
    // Each number is one press away from its end: hair, body, gadget and colour are at their
    // highest and the face, which counts down, at its lowest.
    a->UpdateAll(1, 12, 1, 49, 0, 4, 2);
    b->UpdateAll(1, 0, 1, 0, 0, 0, 0);
    // Had b still listened, its hair would have gone from 0 to 1 and be drawn as capelli2, from
    // the female collection.
    b->RemoveCallback();
    KOTRIL_AvatarSetup::OnButtonCapelli.Raise();
    KOTRIL_AvatarSetup::OnButtonVolto.Raise();
    KOTRIL_AvatarSetup::OnButtonCorpo.Raise();
    KOTRIL_AvatarSetup::OnButtonColore.Raise();
    KOTRIL_AvatarSetup::OnButtonExtra.Raise();
    KOTRIL_AvatarSetup::OnButtonFemmina.Raise();
    EXPECT_EQ(a->_capelli->spriteName, "capelli1");      // 12 wraps to 0
    EXPECT_EQ(a->_volto->spriteName, "character_50");    // 1 - 1 = 0 becomes 50
    EXPECT_EQ(a->_corpo->spriteName, "corpo1");          // 50 wraps to 0
    EXPECT_EQ(a->_character->spriteName, "character1");  // 3 wraps to 0
    EXPECT_EQ(a->_extra->spriteName, "extra1");          // 5 wraps to 0
    EXPECT_EQ(a->_capelli->collection, "AvatarFemale");
    EXPECT_EQ(b->_capelli->spriteName, "capelli1");
    EXPECT_EQ(b->_capelli->collection, "AvatarMale");
}

// Checks the text a save sends, then saves the same look against a row of replies.
TEST_F(Doll, OnlineSaveSendsTheLookAndJudgesTheReply) {
    // The sex is the second argument but comes out as a letter just before the colour: 2 becomes
    // F, 0 becomes M. A part of -1 is sent as it is.
    EXPECT_EQ(KOTRIL_AvatarCharacterSetup::SaveParams(1234, 2, 3, 17, 0, 5, 2, 1), "1234;@3@17@0@5@2@F@1");
    EXPECT_EQ(KOTRIL_AvatarCharacterSetup::SaveParams(7, 0, -1, 2, 3, 4, -1, 0), "7;@-1@2@3@4@-1@M@0");

    struct Case {
        std::string reply;
        int status;
        std::vector<std::string> errors;
    };
    // A failed request, a reply that is not XML and an error id of -1 each give a message. An id
    // of 0, an id that is no number and a reply without an error element count as saved.
    const std::vector<Case> cases = {
        {"", 500, {"500 Internal Server Error"}},
        {"not xml <", 200, {"Save error!"}},
        {"<result><error id=\"-1\"/></result>", 200, {"Errore salvataggio Avatar"}},
        {"<result><error id=\"0\"/></result>", 200, {}},
        {"<result><error id=\"abc\"/></result>", 200, {}},
        {"<result><message>ok</message></result>", 200, {}},
    };
    Online();
    LogOn(1234);
    auto* doll = Make();
    driver->Step(1);
    doll->UpdateAll(2, 3, 17, 0, 5, 2, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // The wait below is for exactly one request, so those of the previous case must go.
        server->ClearRequests();
        if (c.status == 200)
            server->Reply(Script("avatar_update.php"), c.reply);
        else
            server->Fail(Script("avatar_update.php"), c.status);
        Save(doll);
        // The request is seen before its reply has been handled; Settle gives the doll time for
        // the reply, and a second request time to show.
        ASSERT_TRUE(RunUntil([&] { return server->RequestsTo(Script("avatar_update.php")).size() == 1; }));
        Settle();
        EXPECT_EQ(FormsTo("avatar_update.php"), (std::vector<std::string>{"params=1234;@3@17@0@5@2@F@1"}));
        EXPECT_EQ(errors, c.errors);
        // The record keeps the new look whatever the reply.
        EXPECT_EQ(game->Player()->Properties()->_avatar->_index_head, 17);
        EXPECT_EQ(game->Player()->Properties()->_avatar->_grender, 2);
    }

    server->ClearRequests();
    // A player whose id is -1 has nothing sent for him, even online.
    game->Player()->SetID(-1);
    Save(doll);
    Settle();
    EXPECT_TRUE(server->Requests().empty());
}

// Checks that an offline save changes the look's attributes in the stored text and leaves the
// others alone.
TEST_F(Doll, OfflineSaveRewritesOnlyTheLookOfTheStoredDocument) {
    Offline();
    LogOn(3);
    auto* doll = Make();
    driver->Step(1);
    doll->UpdateAll(3, 4, 8, 9, 1, -1, 1);
    // Lists the attributes in document order, so the comparison also shows that known ones are
    // changed in place and new ones are added at the end.
    const auto stored = [] {
        auto doc = XmlDocument::Parse(PlayerPrefs::GetString("user_avatar"));
        if (!doc) return std::string("unreadable");
        std::string out;
        for (auto a : doc->Root().child("avatar").attributes())
            out += std::string(a.name()) + "=" + a.value() + " ";
        return out;
    };
    struct Case {
        std::string before, after;
    };
    // UpdateAll's 3, 4, 8, 9, 1, -1, 1 under their stored names: hair 4, face 8, dressup 9,
    // dressdown 1, gadget -1, color 1. Sex 3 is written as F, although it is drawn from the male
    // collection.
    const std::string look =
        "avatar_face=8 avatar_dressup=9 avatar_dressdown=1 avatar_gadget=-1 avatar_hair=4 avatar_color=1 "
        "avatar_sex=F ";
    // The first document keeps its win count and bot mark; the second has no avatar element, so
    // one is made with just the look.
    const std::vector<Case> cases = {
        {"<result><avatar avatar_win=\"4\" avatar_face=\"1\" avatar_hair=\"2\" "
         "avatar_bot=\"false\"/></result>",
         "avatar_win=4 avatar_face=8 avatar_hair=4 avatar_bot=false avatar_dressup=9 avatar_dressdown=1 "
         "avatar_gadget=-1 avatar_color=1 avatar_sex=F "},
        {"<result/>", look},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        PlayerPrefs::SetString("user_avatar", c.before);
        Save(doll);
        EXPECT_EQ(stored(), c.after);
        EXPECT_TRUE(errors.empty());
    }
    // Unreadable: rebuilt from the built-in document with the new look.
    PlayerPrefs::SetString("user_avatar", "<result><avatar");
    Save(doll);
    const std::string text = stored();
    // The blank closes the value, so a face of 80 would not match. The win count is no part of the
    // look and can come only from the built-in document.
    EXPECT_NE(text.find("avatar_face=8 "), std::string::npos);
    EXPECT_NE(text.find("avatar_win=0 "), std::string::npos);
    // The record keeps 3, which the F in the document cannot express.
    EXPECT_EQ(game->Player()->Properties()->_avatar->_grender, 3);
    EXPECT_TRUE(server->Requests().empty());
}

}  // namespace
