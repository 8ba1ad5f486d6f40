// The small pieces around the figures: mirroring, portraits, labels and the balloon button.
#include <gtest/gtest.h>

#include "../server/server_fixture.h"
#include "accounts/avatar_baloon.h"
#include "accounts/avatar_skins.h"
#include "accounts/profile_avatar.h"
#include "core/records/card_properties.h"
#include "foundation/tween_scale.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

// Each test builds bare game objects, adds the component under test, steps the driver and reads
// back a scale, a sprite name or a label. The player's data comes from the fixture: LogOn supplies
// the record behind the portrait and the id, and SetStrength fills the deck behind the strength
// label. The portrait also needs the avatar-updated callback or a fresh activation before it shows
// a changed record. The balloon is wired by hand and driven by direct calls, without frames.
class AvatarPieces : public ServerFixture {
protected:
    // Clears the deck first, so a second call replaces the cards. Five cards of experience 7 make
    // the label read 7, not their sum of 35.
    void SetStrength(int level) {
        auto& cards = game->Player()->Deck().Cards();
        cards.clear();
        for (int i = 0; i < 5; ++i) {
            auto card = std::make_shared<KOTRIL_CardProperties>();
            card->Experience(level);
            cards.push_back(card);
        }
    }
};

TEST_F(AvatarPieces, MirroredFigureKeepsItsFirstChildReadable) {
    auto* g = GameObject::Create("Figure");
    auto* labels = GameObject::Create("Labels", g);
    // Made after "Labels" on purpose: only the child at index 0 is turned back, so this one has to
    // keep its scale of 1.
    GameObject::Create("skin", g);
    auto* skins = g->AddComponent<KOTRIL_AvatarSkins>();
    driver->Step(1);
    EXPECT_EQ(labels->transform.LocalScale().x, 1);
    skins->Flip();
    driver->Step(1);
    EXPECT_EQ(g->transform.LocalScale().x, -1);
    // The root's -1 times this -1 gives +1, so the labels read normally, while the skin at 1
    // inherits the mirroring.
    EXPECT_EQ(labels->transform.LocalScale().x, -1);
    EXPECT_EQ(g->Find("skin")->transform.LocalScale().x, 1);
}

TEST_F(AvatarPieces, PortraitsShowTheLocalPlayersFace) {
    auto* portrait = GameObject::Create("Portrait");
    auto* sprite = portrait->AddComponent<Sprite>();
    sprite->SetSprite("Faces", "template");
    // Starts switched off so that the later check proves the update turns it on.
    sprite->rendererEnabled = false;
    portrait->AddComponent<KOTRIL_ProfileAvatar>();
    EXPECT_EQ(sprite->spriteName, "template");  // no record yet: nothing drawn
    LogOn(8);
    game->Player()->Properties()->_avatar->_index_head = 4;
    KOTRIL_ServerCallback::CallAvatarUpdated();
    EXPECT_EQ(sprite->spriteName, "character_04");
    EXPECT_TRUE(sprite->rendererEnabled);
    game->Player()->Properties()->_avatar->_index_head = 15;
    // An inactive portrait misses the callback and keeps face 4. Activating it again must pick up
    // 15 without another call.
    portrait->SetActive(false);
    KOTRIL_ServerCallback::CallAvatarUpdated();
    EXPECT_EQ(sprite->spriteName, "character_04");
    portrait->SetActive(true);
    EXPECT_EQ(sprite->spriteName, "character_15");

    auto* bar = GameObject::Create("Bar");
    auto* step = GameObject::Create("Step1", bar);
    auto* face = GameObject::Create("Avatar", step)->AddComponent<Sprite>();
    bar->AddComponent<KOTRIL_StepBarMenu>();
    driver->Step(1);
    bar->SetActive(false);
    bar->SetActive(true);
    EXPECT_EQ(face->spriteName, "character_15");
}

TEST_F(AvatarPieces, StrengthAndIdLabels) {
    auto* exp = GameObject::Create("Exp");
    auto* label = exp->AddComponent<TextMesh>();
    label->text = "template";
    exp->AddComponent<KOTRIL_ExpProfile>();
    driver->Step(1);
    EXPECT_EQ(label->Text(), "-");  // no collection
    SetStrength(1);
    // Puts a marker back, because the "-" written before would hide whether the component touched
    // the label.
    label->text = "template";
    driver->Step(1);
    EXPECT_EQ(label->Text(), "template");  // 1 is where it starts
    SetStrength(7);
    driver->Step(1);
    EXPECT_EQ(label->Text(), "7");
    // The test adds no tween itself, so finding one shows that the label's component did.
    EXPECT_NE(exp->GetComponent<Util_TweenScale>(), nullptr);

    LogOn(321);
    auto* id = GameObject::Create("Id");
    auto* idLabel = id->AddComponent<TextMesh>();
    id->AddComponent<KOTRIL_AvatarID>();
    driver->Step(1);
    EXPECT_EQ(idLabel->Text(), "321");
    // With the game object gone, a new id label shows 32 instead of the 321 logged on above.
    Object::Destroy(game->GetGameObject());
    driver->Step(1);
    auto* lone = GameObject::Create("Id2");
    auto* loneLabel = lone->AddComponent<TextMesh>();
    lone->AddComponent<KOTRIL_AvatarID>();
    driver->Step(1);
    EXPECT_EQ(loneLabel->Text(), "32");
}

TEST_F(AvatarPieces, BalloonButtonRaisesItsRecord) {
    auto* g = GameObject::Create("Baloon");
    auto* baloon = g->AddComponent<KOTRIL_AvatarBaloon>();
    baloon->_name = Ref<TextMesh>(GameObject::Create("name", g)->AddComponent<TextMesh>());
    baloon->_exp = Ref<TextMesh>(GameObject::Create("exp", g)->AddComponent<TextMesh>());
    baloon->_button = Ref<TouchItem>(GameObject::Create("button", g)->AddComponent<TouchItem>());
    baloon->OnPressed();  // nobody listens: nothing happens
    auto record = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    record->_name = "Ugo";
    record->_exp = 14;
    baloon->SetData(record);
    EXPECT_EQ(baloon->_name->Text(), "Ugo");
    EXPECT_EQ(baloon->_exp->Text(), "14");
    std::vector<std::string> got;
    baloon->OnPressedChallenge.Add(
        nullptr, this, [&](std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> a) { got.push_back(a->_name); });
    baloon->OnPressed();
    // One entry also shows that the earlier press, made before anyone listened, was not kept for
    // later.
    EXPECT_EQ(got, (std::vector<std::string>{"Ugo"}));
    baloon->Disable();
    EXPECT_FALSE(baloon->_button->Enabled());
}

}  // namespace
