// The black card view: parts, icon, title and counter by type, rebuilds, buttons and the value flight.
#include "cards/card_black_entity.h"

#include <vector>

#include "card_view_fixture.h"
#include "cards/card_black_load_async.h"
#include "cards/card_black_templates.h"
#include "deck/deck_controller.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

// Drives black card views frame by frame and checks what they show and which events they raise. A
// view comes from its template empty, gets a record line through Create, and holds its first child
// up as a placeholder while the loader on "skin" makes the parts named here. Once the placeholder
// is off, the tests read icon, title and counter from those parts by name. The later tests raise
// the buttons' click events directly, start the value flight and run the fade, using IsAction as
// the sign that an animation is still under way. Listeners are added before the step that should
// raise them, since an event raised earlier would not be counted.
const char* const kParts[] = {"counter", "cover",  "destroy", "icon",      "info",
                              "power",   "shadow", "title",   "utilizzata"};

// Black line: id 31, name 4201 + n, the type code, attack, defence, uses left and total.
std::string BlackLine(const char* code, int name, int attack, int defence, int left, int total) {
    // The fields are positional, so the fillers must keep their places: ("bkdb", 4202, 6, 0, 1, 3)
    // gives "@31@b@4202@bkdb@bk@bg_black@6@0@1@1@1@1@0@0@0@1@3@1", with uses left and total just
    // before the last field.
    return "@31@b@" + std::to_string(name) + "@" + code + "@bk@bg_black@" + std::to_string(attack) + "@" +
           std::to_string(defence) + "@1@1@1@1@0@0@0@" + std::to_string(left) + "@" + std::to_string(total) +
           "@1";
}

class CardBlackEntityTest : public CardViewTest {
protected:
    // The view has no record yet, so a test can still set flags, add listeners or change the skin
    // before it calls Create.
    KOTRIL_CardBlackEntity* MakeBlack() {
        return Instantiate(KOTRIL_CardBlackTemplates::Black())->GetComponent<KOTRIL_CardBlackEntity>();
    }
    std::string Text(KOTRIL_CardBlackEntity* v, const char* part) {
        GameObject* o = v->GetGameObject()->Find(std::string("skin/") + part);
        auto* t = o ? o->GetComponent<TextMesh>() : nullptr;
        return t ? t->Text() : "<none>";
    }
    // Follows the pointers unchecked, so the icon part must already exist: call it after the build
    // has finished.
    std::string Icon(KOTRIL_CardBlackEntity* v) {
        return v->GetGameObject()->Find("skin/icon")->GetComponent<Sprite>()->CurrentSpriteName();
    }
    // The placeholder is found by position, not by name, so it has to stay the first child of the
    // template.
    bool Loading(KOTRIL_CardBlackEntity* v) { return v->GetGameObject()->GetChild(0)->ActiveSelf(); }
    // Counts matching direct children of the skin rather than distinct names, so a second set left
    // by a rebuild would give 18, not 9.
    int PartCount(KOTRIL_CardBlackEntity* v) {
        int n = 0;
        for (GameObject* c : v->GetGameObject()->Find("skin")->Children())
            for (const char* p : kParts)
                if (c->Name() == p) ++n;
        return n;
    }
};

TEST_F(CardBlackEntityTest, EverySevenTypesShowsItsIconTitleAndCounter) {
    struct Case {
        const char* code;
        int attack, defence, left, total;
        const char* icon;
        const char* title;
        const char* counter;
    };
    // The counter is total minus left: 3 - 1 gives "2/3", and 4 left of 3 gives "-1/3", so it is
    // not held at 0. The number in a title is the whole-number average of attack and defence: (6 +
    // 0) / 2 is +3, (-4 + 0) / 2 is -2, (2 + 1) / 2 is +1, and 0 has no sign.
    const Case cases[] = {
        {"bkcs", 6, 0, 3, 3, "cardblack_caos", "Chaos", "0/3"},
        {"bkdb", 6, 0, 1, 3, "cardblack_double", "Double", "2/3"},
        {"bkdp", 0, 0, 0, 3, "cardblack_duplice", "Twofold(0)", "3/3"},
        {"bkfz", 6, 0, 3, 3, "cardblack_forza", "Strength(+3)", "0/3"},
        {"bkiz", 6, 0, 3, 3, "cardblack_involuzione", "Involution", "0/3"},
        {"bkvn", -4, 0, 3, 3, "cardblack_veleno", "Poison(-2)", "0/3"},
        {"bkzb", 2, 1, 4, 3, "cardblack_zombie", "Zombie(+1)", "-1/3"},
    };
    // Goes up by one per row, so the row order fixes the name id: bkfz, the fourth row, gets 4204
    // and bkvn, the sixth, gets 4206.
    int name = 4201;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        KOTRIL_CardBlackEntity* view = MakeBlack();
        int loaded = 0;
        view->onLoaded.Add(nullptr, &loaded, [&](KOTRIL_CardBlackEntity*) { ++loaded; });
        view->Create(Record(BlackLine(c.code, name, c.attack, c.defence, c.left, c.total)), true);
        // Create returns before the parts are ready, so the placeholder must be up at this point
        // and the texts can be read only after the wait below.
        EXPECT_TRUE(Loading(view));
        ASSERT_TRUE(driver.RunUntil([&] { return !Loading(view); }, 1));
        EXPECT_EQ(loaded, 1);
        EXPECT_EQ(PartCount(view), 9);
        EXPECT_EQ(Icon(view), c.icon);
        EXPECT_EQ(Text(view, "title"), c.title);
        EXPECT_EQ(Text(view, "counter"), c.counter);
        // This part carries the text of the card's name id, not a number of uses.
        EXPECT_EQ(Text(view, "utilizzata"), Util_Texts::getText(name));
        // _enableShowInfoButton is left at its default here; the rebuild test turns it on before
        // tapping the button.
        EXPECT_FALSE(driver.IsActive(view->GetGameObject()->Path() + "/skin/info"));
        // The drag copy's refill gives the same title.
        view->SetProperties(Record(BlackLine(c.code, name, c.attack, c.defence, c.left, c.total)));
        EXPECT_EQ(Text(view, "title"), c.title);
        Object::Destroy(view->GetGameObject());
        ++name;
    }
}

TEST_F(CardBlackEntityTest, LoaderMakesNinePartsOverAThirdOfASecondAndDropsThemWhenDisabled) {
    KOTRIL_CardBlackEntity* view = MakeBlack();
    auto* loader = view->GetGameObject()->Find("skin")->GetComponent<KOTRIL_CardBlackLoadAsync>();
    view->Create(Record(BlackLine("bkcs", 4201, 0, 0, 3, 3)), true);
    // Stops partway through the build: more than three parts exist, yet the loader must not report
    // itself loaded. The next wait allows 0.1 more, so the build has to end by about 0.35.
    driver.RunFor(0.25f);
    EXPECT_FALSE(loader->IsLoaded());
    EXPECT_GT(PartCount(view), 3);
    ASSERT_TRUE(driver.RunUntil([&] { return loader->IsLoaded(); }, 0.1f));
    // Switching off the loader's object takes the parts away and puts the loader back to idle, the
    // state from which a later Create can build again. The count is read after one frame.
    loader->GetGameObject()->SetActive(false);
    driver.Step(1);
    EXPECT_EQ(PartCount(view), 0);
    EXPECT_EQ(loader->_state, KOTRIL_CardBlackLoadAsync::State::idle);
    EXPECT_FALSE(loader->IsLoaded());
}

TEST_F(CardBlackEntityTest, WithoutLoaderThePartsAreFilledBeforeCreateReturns) {
    KOTRIL_CardBlackEntity* view = MakeBlack();
    GameObject* skin = view->GetGameObject()->Find("skin");
    // The loader must be gone before Create runs in this same frame; a destroy put off to the end
    // of the frame would still leave it there to be found.
    Object::DestroyImmediate(skin->GetComponent<KOTRIL_CardBlackLoadAsync>());
    // With no loader nothing makes the parts, so they are put under the skin by hand before Create
    // fills them.
    for (const char* part : kParts) Instantiate(KOTRIL_CardBlackTemplates::BlackPart(part), skin);
    int loaded = 0;
    view->onLoaded.Add(nullptr, &loaded, [&](KOTRIL_CardBlackEntity*) { ++loaded; });
    view->Create(Record(BlackLine("bkvn", 4206, 2, 2, 1, 2)), true);
    // No frame has run since Create, so the event and the texts below must come from inside the
    // call itself. The title is (2 + 2) / 2 = +2 and the counter 2 - 1 = 1 of 2.
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(Text(view, "title"), "Poison(+2)");
    EXPECT_EQ(Text(view, "counter"), "1/2");
    EXPECT_EQ(Icon(view), "cardblack_veleno");
    // Thirty frames give a late second load event time to show up; the count must still be 1.
    driver.Step(30);
    EXPECT_TRUE(Loading(view));  // the placeholder Create activated stays
    EXPECT_EQ(loaded, 1);
}

TEST_F(CardBlackEntityTest, RebuiltViewAnswersOneTapWithOneEvent) {
    KOTRIL_CardBlackEntity* view = MakeBlack();
    // Both flags are set before the first Create and left alone, so they have to hold through the
    // rebuild as well.
    view->_enableDestroyButton = true;
    view->_enableShowInfoButton = true;
    int loaded = 0;
    view->onLoaded.Add(nullptr, &loaded, [&](KOTRIL_CardBlackEntity*) { ++loaded; });
    view->Create(Record(BlackLine("bkcs", 4201, 0, 0, 3, 3)), true);
    ASSERT_TRUE(driver.RunUntil([&] { return !Loading(view); }, 1));
    view->Create(Record(BlackLine("bkfz", 4204, 4, 0, 3, 3)), true);
    // Waits for the second load event rather than the placeholder, which ties the wait to the end
    // of the second build.
    ASSERT_TRUE(driver.RunUntil([&] { return loaded == 2; }, 1));
    // A few more frames would let a leftover of the first build raise a third event or add parts.
    driver.Step(5);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(PartCount(view), 9);
    EXPECT_EQ(Text(view, "title"), "Strength(+2)");

    std::vector<std::string> destroyed;
    std::vector<KOTRIL_CardProperties::AAcard_Type> infos;
    KOTRIL_CardBlackEntity::OnDestroySpecialCard.Add(
        nullptr, &destroyed, [&](KOTRIL_CardEntity::CardRef r) { destroyed.push_back(r->_name); });
    KOTRIL_CardBlackEntity::OnInfoSpecialCard.Add(
        nullptr, &infos, [&](KOTRIL_CardProperties::AAcard_Type t) { infos.push_back(t); });
    GameObject* skin = view->GetGameObject()->Find("skin");
    // Raises the click event itself, with no pointer or collider involved. One entry in infos
    // means one handler on the button, and its type is that of the second record, bkfz, not the
    // first.
    skin->Find("info")->GetComponent<TouchItem>()->OnClick.Raise();
    EXPECT_EQ(infos, (std::vector{KOTRIL_CardProperties::AAcard_Type::kBlack_Forza}));

    // No deck screen: the button is handed to nobody.
    GameObject* button = skin->Find("destroy");
    button->GetComponent<TouchItem>()->OnClick.Raise();
    // The event carries the record, whose _name is the name id as text, not the translated name.
    // It is raised even when there is no deck to take the button.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"4204"}));
    // The tap switches the button's collider off, which keeps a second touch from landing on it.
    EXPECT_FALSE(button->GetComponent<BoxCollider>()->Enabled());

    auto* deck = GameObject::Create("Deck")->AddComponent<KOTRIL_DeckController>();
    driver.Step();
    // Raising the event goes round the disabled collider, so the same button can be tapped again
    // now that a deck exists to receive it.
    button->GetComponent<TouchItem>()->OnClick.Raise();
    EXPECT_EQ(deck->destroyButton.Get(), button);
    // Two taps in total, one event for each, so the count is 2.
    EXPECT_EQ(destroyed.size(), 2u);
}

TEST_F(CardBlackEntityTest, ValueFlightRaisesItsDoneEventOnceAtAnyFrameTime) {
    struct Case {
        float step;
        int attack, defence;
        const char* shown;
        Color colour;
    };
    // The popup shows the same average as the title: (6 + 0) / 2 gives "+3" in white, while (1 +
    // 0) / 2 is cut to 0, shown without a sign and in red.
    const Case cases[] = {
        {1.0f / 60.0f, 6, 0, "+3", Color::White()},
        {0.125f, 1, 0, "0", {1, 0, 0, 1}},   // t lands exactly on 1
        {0.5f, 6, 0, "+3", Color::White()},  // the first step reaches the target at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Puts the normal frame time back, since the row before left its own; the view is
        // therefore built under the same conditions in each row.
        driver.SetStep(1.0f / 60.0f);
        KOTRIL_CardBlackEntity* view = MakeBlack();
        view->Create(Record(BlackLine("bkfz", 4204, c.attack, c.defence, 3, 3)), true);
        ASSERT_TRUE(driver.RunUntil([&] { return !Loading(view); }, 1));
        GameObject* target = GameObject::Create("Target");
        std::vector<std::pair<GameObject*, int>> done;
        view->OnEffectDone.Add(nullptr, &done,
                               [&](GameObject* card, int power) { done.emplace_back(card, power); });
        driver.SetStep(c.step);
        // Runs a frame at the row's step before the flight starts, so the flight does not begin on
        // a frame timed at the old step.
        driver.Step(1);
        view->StartCardEffectToGameCard(target, {4, 2, 0});
        // The view must count as busy as soon as the call returns, because the wait below takes
        // "not busy" as the end of the flight.
        EXPECT_TRUE(view->IsAction());
        GameObject* popup = GameObject::FindByPath("EffectValue");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetComponent<TextMesh>()->Text(), c.shown);
        EXPECT_EQ(popup->GetComponent<TextMesh>()->GetColor(), c.colour);
        ASSERT_TRUE(driver.RunUntil([&] { return !view->IsAction(); }, 2));
        // Extra frames after the end, so that a repeated done event would be caught by the exact
        // count of 1.
        driver.Step(3);
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].first, target);
        // The second argument is the card's power, so a listener can apply it to the target
        // without reading the view.
        EXPECT_EQ(done[0].second, view->Power());
        EXPECT_EQ(GameObject::FindByPath("EffectValue"), nullptr);
        EXPECT_EQ(view->GetPriority(), 200);
        Object::Destroy(view->GetGameObject());
        Object::Destroy(target);
        // Lets the destroyed view and target go before the next row looks up objects by path.
        driver.Step(1);
    }
}

TEST_F(CardBlackEntityTest, FadeOutClearsTheBusyFlagAfterAboutASecond) {
    KOTRIL_CardBlackEntity* view = MakeBlack();
    view->Create(Record(BlackLine("bkcs", 4201, 0, 0, 3, 3)), true);
    ASSERT_TRUE(driver.RunUntil([&] { return !Loading(view); }, 1));
    view->Hide();
    // Together with the wait below this brackets the fade: still busy at 0.9 and free by about
    // 1.3.
    driver.RunFor(0.9f);
    EXPECT_TRUE(view->IsAction());
    ASSERT_TRUE(driver.RunUntil([&] { return !view->IsAction(); }, 0.4f));
    // The flag clears only once the title is fully transparent. The card also ends larger than it
    // began, so a view shown again cannot count on its old scale or alpha.
    EXPECT_FLOAT_EQ(view->GetGameObject()->Find("skin/title")->GetComponent<TextMesh>()->GetColor().a, 0);
    EXPECT_GT(view->GetTransform().LocalScale().x, 1.0f);
}

}  // namespace
