// The special card view: build with and without its skin builder, drawing orders, the power label,
// the buttons and the flight of its power onto a match card.
#include "cards/card_special_entity.h"

#include <gtest/gtest.h>

#include "card_view_fixture.h"
#include "cards/card_load_async.h"
#include "deck/deck_controller.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

// Takes a special card's view from Create to its loaded signal and then tests one behaviour at a
// time, reading the view's own fields for the result. Most tests start from Special(), which
// returns a finished view; one removes the builder first and sees the build complete inside
// Create. The two flight tests lengthen the frame step, so that the course of an effect can be
// counted in a handful of frames. Where a signal is expected, its listener is added before the
// call that may raise it.
constexpr const char* kSpecialLine = "@8@s@4103@w2@sp_water@bg_special@6@1@1@1@1@1@0@0@0@0@0@1";

// Looks at root objects only, so the label still sitting on the card is not found, while a copy of
// the same name flying free is. Destroyed roots are passed over, and null therefore means that the
// copy is gone.
GameObject* FindRoot(const std::string& name) {
    for (GameObject* root : GameObject::Roots())
        if (root->Name() == name && root->IsAlive()) return root;
    return nullptr;
}

}  // namespace

class CardSpecial : public CardViewTest {
protected:
    // The cast holds because the Special template carries this entity type. The listener must be
    // in place before Create, and its counter is a member because the listener stays on the view
    // after this method returns; a local would be left dangling when a test builds the card again.
    KOTRIL_CardSpecialEntity* Special(const std::string& line = kSpecialLine) {
        auto* view = static_cast<KOTRIL_CardSpecialEntity*>(Make(KOTRIL_CardViewTemplates::Special()));
        loaded = 0;
        view->onLoaded.Add(nullptr, &loaded, [this](KOTRIL_CardEntity*) { ++loaded; });
        view->Create(Record(line), true);
        EXPECT_TRUE(driver.RunUntil([&] { return loaded > 0; }, 3));
        EXPECT_EQ(loaded, 1);
        return view;
    }
    int loaded = 0;
};

TEST_F(CardSpecial, BuilderBuildThenSetUpPartsAndPriorities) {
    KOTRIL_CardSpecialEntity* v = Special();
    EXPECT_FALSE(v->GetGameObject()->GetChild(0)->ActiveSelf()) << "the loading mark goes";
    ASSERT_TRUE(v->_fx1 && v->_fx2 && v->_title && v->_buttonInfo && v->_buttonDestroy &&
                v->_objectPowerLabel);
    EXPECT_EQ(v->_title->Text(), Util_Texts::getText(4103));
    EXPECT_EQ(v->_currentAttack, v->Properties()->Attack());
    // The power shown is the integer mean of attack and defence.
    EXPECT_EQ(v->ShownPower(), (v->_currentAttack + v->_currentDefence) / 2);
    EXPECT_FALSE(v->_buttonInfo->ActiveSelf());
    EXPECT_EQ(v->_objectBackground->GetComponent<SpriteRenderer>()->sprite->name, "bg_special");
    EXPECT_EQ(v->_objectShadow->GetColor().a, 0.5f);

    // Each order read below is the priority plus a fixed offset: with 10, the shadow lands on 9,
    // one below the skin, and the cover on 17, above the other parts. Changing one offset can put
    // a label behind its own background.
    v->SetPriority(10);
    EXPECT_EQ(v->_layer, 10);
    auto order = [](GameObject* o) { return CardPartRenderer(o)->sortingOrder; };
    EXPECT_EQ(order(v->ObjectSkin()), 10);
    EXPECT_EQ(v->_objectShadow->sortingOrder, 9);
    EXPECT_EQ(order(v->_objectBackground.Get()), 10);
    EXPECT_EQ(v->_title->sortingOrder, 12);
    EXPECT_EQ(order(v->_fx1.Get()), 12);
    EXPECT_EQ(order(v->_fx2.Get()), 13);
    EXPECT_EQ(order(v->_powerSkin.Get()), 14);
    EXPECT_EQ(v->_objectPowerLabel->sortingOrder, 15);
    EXPECT_EQ(v->_objectPowerValue->sortingOrder, 16);
    EXPECT_EQ(order(v->_objectCover.Get()), 17);
    EXPECT_EQ(v->_buttonInfo->GetChild(0)->GetComponent<TextMesh>()->sortingOrder, 12);
    EXPECT_EQ(v->_buttonDestroy->GetChild(0)->GetComponent<TextMesh>()->sortingOrder, 12);

    // Cover and turns hide the effect sprites, the face shows them.
    auto fxDrawn = [&] { return CardPartRenderer(v->_fx1.Get())->rendererEnabled; };
    // No frame passes between these calls, so the effect sprites must change within the call
    // itself and not when a turn has played out.
    v->ShowCover();
    EXPECT_FALSE(fxDrawn());
    v->HideCover();
    EXPECT_TRUE(fxDrawn());
    v->TurnToCover(CardRotation::Identity());
    EXPECT_FALSE(fxDrawn());
    v->TurnToAnimal(CardRotation::Identity());
    EXPECT_TRUE(fxDrawn());
}

TEST_F(CardSpecial, PowerLabelIsSignedOnlyAboveZero) {
    KOTRIL_CardSpecialEntity* v = Special();
    // With defence 0 the label shows half the attack: 6 gives 3 and gets a plus sign, 0 stays
    // bare, and -4 gives -2, whose sign comes from the number.
    for (const auto& [attack, text] :
         std::vector<std::pair<int, std::string>>{{6, "+3"}, {0, "0"}, {-4, "-2"}}) {
        v->_currentAttack = attack;
        v->_currentDefence = 0;
        // Writing the fields does not touch the label; the update turns them into text.
        v->OnUpdate();
        EXPECT_EQ(v->_objectPowerValue->Text(), text);
    }
}

TEST_F(CardSpecial, WithoutABuilderItBuildsAtOnceAndRaisesNothing) {
    GameObject* card = Instantiate(KOTRIL_CardViewTemplates::Special());
    GameObject* skin = card->Find("skin");
    // Removed at once, because Create runs in this same frame and must already find the skin
    // without its builder.
    Object::DestroyImmediate(skin->GetComponent<KOTRIL_CardSpecialLoadAsync>());
    // Three of the six parts are placed by hand, so the build also has to manage with the others
    // absent.
    for (const char* part : {"power", "title", "cover"})
        Instantiate(KOTRIL_CardViewTemplates::SpecialPart(part), skin);
    auto* v = card->GetComponent<KOTRIL_CardSpecialEntity>();
    int loaded = 0;
    v->onLoaded.Add(nullptr, &loaded, [&](KOTRIL_CardEntity*) { ++loaded; });
    v->Create(Record(kSpecialLine), true);
    EXPECT_TRUE(v->_title);
    EXPECT_EQ(v->_layer, 1);
    driver.Step(5);
    EXPECT_EQ(loaded, 0);
    // The loading mark stays because no loaded signal came to take it away.
    EXPECT_TRUE(card->GetChild(0)->ActiveSelf());
}

TEST_F(CardSpecial, ButtonsRaiseOncePerPressAfterTwoBuildsAndKeepTheDestroyButton) {
    KOTRIL_CardSpecialEntity* v = Special();
    // The flags are set on a finished view and then built in by a second Create. That also gives
    // the buttons two chances to be wired up, which is why one press must raise exactly one event.
    v->_enableShowInfoButton = true;
    v->_enableDestroyButton = true;
    v->Create(v->Properties(), true);
    ASSERT_TRUE(driver.RunUntil([&] { return v->_buttonInfo && v->_buttonInfo->ActiveSelf(); }, 3));
    driver.Step(1);

    int info = 0, destroyed = 0;
    KOTRIL_CardSpecialEntity::OnInfoSpecialCard.Add(nullptr, &info,
                                                    [&](KOTRIL_CardProperties::AAcard_Type) { ++info; });
    v->_buttonInfo->GetComponent<TouchItem>()->OnClick.Raise();
    EXPECT_EQ(info, 1);

    auto* collider = v->_buttonDestroy->GetComponent<BoxCollider>();
    // Without a listener the collider stays on, so the button can still be pressed later.
    v->CallDestroyCard();
    EXPECT_TRUE(collider->Enabled()) << "no listener: nothing happens";

    // The controller has to exist before the press, which hands it the destroy button.
    auto* deck = GameObject::Create("Deck")->AddComponent<KOTRIL_DeckController>();
    KOTRIL_CardSpecialEntity::OnDestroySpecialCard.Add(nullptr, &destroyed,
                                                       [&](KOTRIL_CardEntity::CardRef) { ++destroyed; });
    v->_buttonDestroy->GetComponent<TouchItem>()->OnClick.Raise();
    EXPECT_EQ(destroyed, 1);
    // Once a listener has taken the press, the collider goes off and the button accepts no further
    // one.
    EXPECT_FALSE(collider->Enabled());
    EXPECT_EQ(deck->destroyButton.Get(), v->_buttonDestroy.Get());
}

TEST_F(CardSpecial, EffectFlightCarriesThePowerOnceThenFades) {
    KOTRIL_CardSpecialEntity* v = Special();
    KOTRIL_CardEntity* target = Build(kBearLine, {3, 0, 0});
    // Remembered now because the flying copy is found later as a root object with the label's
    // name.
    const std::string label = v->_objectPowerValue->GetGameObject()->Name();
    v->OnUpdate();
    v->_additionalAttack = 2;  // the event carries the full power
    std::vector<std::pair<GameObject*, int>> done;
    v->OnEffectDone.Add(nullptr, &done, [&](GameObject* card, int power) { done.emplace_back(card, power); });

    driver.SetStep(0.1f);
    // One frame passes at the new length before the start, because the start already performs the
    // first flight step with the current frame time.
    driver.Step(1);
    v->StartCardEffectToGameCard(target->GetGameObject(), {3, 1, 0});
    EXPECT_TRUE(v->IsAction());
    EXPECT_EQ(v->_layer, 200);
    GameObject* copy = FindRoot(label);
    ASSERT_NE(copy, nullptr);
    int step = 0;
    // Five steps of 0.1 s cover a flight of half a second. One ran inside the start, which leaves
    // four to count here.
    while (done.empty() && step < 20) {
        driver.Step(1);
        ++step;
    }
    EXPECT_EQ(step, 4) << "the first step ran inside the start; t reaches 1 on the fifth";
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].first, target->GetGameObject());
    EXPECT_EQ(done[0].second, v->Power());
    EXPECT_EQ(copy->transform.Position(), Vector3(3, 1, 0));
    int fade = 0;
    // The card remains in action after the arrival while the copy fades, so the end of the flight
    // is not yet the end of the action.
    while (v->IsAction() && fade < 20) {
        driver.Step(1);
        ++fade;
    }
    EXPECT_EQ(fade, 3);
    driver.Step(2);
    EXPECT_EQ(FindRoot(label), nullptr) << "the copy goes";
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(CardSpecial, ALongFrameStillReachesAListenerAddedFirst) {
    KOTRIL_CardSpecialEntity* v = Special();
    int done = 0;
    v->OnEffectDone.Add(nullptr, &done, [&](GameObject*, int) { ++done; });
    driver.SetStep(0.5f);
    driver.Step(1);
    // A frame of 0.5 s covers the whole flight in the step made inside this call, so a listener
    // added afterwards would miss the signal. The null target shows that arrival does not depend
    // on a card being there.
    v->StartCardEffectToGameCard(nullptr, {0, 0, 0});
    EXPECT_EQ(done, 1);
    // The remaining frames finish the fade and must not report the arrival again.
    driver.Step(3);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(v->IsAction());
}
