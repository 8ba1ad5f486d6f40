// The card wrapper forwards the match's operations to the one view its card carries.
#include "cards/card_wrapper_entity.h"

#include <gtest/gtest.h>

#include <functional>

#include "card_view_fixture.h"
#include "cards/card_special_entity.h"
#include "platform/engine/random.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/timeline.h"

namespace {

// Runs one table of operations against a wrapper on an animal, a special and a black card, and on
// an object with no view at all. Each operation goes in through the wrapper and its effect is read
// from the view, so a wrapper that merely remembered the value would fail. Operations meant for
// animals must leave the other families untouched, and without a view they must simply do nothing.
// Two further tests cover what the wrapper answers when it has nothing to ask, who may clash with
// whom, and a build that comes before the object's start.
enum class Family { kAnimal, kSpecial, kBlack, kNone };

// The name goes into the failure trace, where it tells which of the four families broke.
const char* Name(Family f) {
    switch (f) {
        case Family::kAnimal:
            return "animal";
        case Family::kSpecial:
            return "special";
        case Family::kBlack:
            return "black";
        default:
            return "none";
    }
}

}  // namespace

class CardWrapper : public CardViewTest {
protected:
    // The wrapper is added to a finished card object, as it must find the view already there. The
    // 30 frames outlast the special card's build of about 12 but not the animal's of about 49, so
    // operations on an animal can arrive while its skin is still being made. The object without a
    // view gets the bear's record, which Create has to accept without a card to build.
    KOTRIL_CardWrapperEntity* Wrapped(Family f) {
        GameObject* card = nullptr;
        switch (f) {
            case Family::kAnimal:
                card = Instantiate(KOTRIL_CardViewTemplates::Animal());
                break;
            case Family::kSpecial:
                card = Instantiate(KOTRIL_CardViewTemplates::Special());
                break;
            case Family::kBlack:
                card = Instantiate(KOTRIL_CardViewTemplates::Black());
                break;
            case Family::kNone:
                card = GameObject::Create("Empty");
                break;
        }
        auto* wrapper = card->AddComponent<KOTRIL_CardWrapperEntity>();
        const char* line = f == Family::kSpecial ? "@8@s@4103@w2@sp_water@bg_special@6@2@1@1@1@1@0@0@0@0@0@1"
                           : f == Family::kBlack
                               ? "@9@b@4205@bkiz@bk_involuzione@bg_black@0@0@1@1@1@1@0@0@0@3@3@1"
                               : kBearLine;
        wrapper->Create(Record(line));
        driver.Step(30);
        return wrapper;
    }
};

TEST_F(CardWrapper, EveryOperationReachesTheRightFamily) {
    // The probe gets the view itself, not the wrapper. With animalOnly set, the probe must answer
    // false for special and black cards.
    struct Op {
        const char* name;
        bool animalOnly;
        std::function<void(KOTRIL_CardWrapperEntity*)> call;
        std::function<bool(KOTRIL_CardEntity*)> reached;
    };
    const std::vector<Op> ops = {
        {"SetPriority", false, [](auto* w) { w->SetPriority(33); },
         [](auto* v) { return v->GetPriority() == 33; }},
        {"SetPosition", false,
         [](auto* w) {
             w->SetPosition({1, 2, 0});
         },
         [](auto* v) { return v->OriginalPosition() == Vector3(1, 2, 0); }},
        {"OriginalScale", false,
         [](auto* w) {
             w->OriginalScale({2, 2, 2});
         },
         [](auto* v) { return v->OriginalScale() == Vector3(2, 2, 2); }},
        {"OriginalPriority", false, [](auto* w) { w->OriginalPriority(9); },
         [](auto* v) { return v->OriginalPriority() == 9; }},
        {"TurnToCover", false, [](auto* w) { w->TurnToCover(CardRotation::Identity()); },
         [](auto* v) { return v->_turned; }},
        {"BeginAction", false,
         [](auto* w) {
             w->BeginAction({}, {0, 1, 0});
         },
         [](auto* v) { return v->_inAction; }},
        {"Attack", false, [](auto* w) { w->Attack(-1); }, [](auto* v) { return v->Attack() == 0; }},
        {"ToReducedSize", true, [](auto* w) { w->ToReducedSize(); }, [](auto* v) { return v->_inAction; }},
        {"ResultSuccessed", true, [](auto* w) { w->ResultSuccessed(); },
         [](auto* v) { return v->result() == KOTRIL_CardEntity::Result::kSuccessed; }},
        {"ResultFailed", true, [](auto* w) { w->ResultFailed(); },
         [](auto* v) { return v->result() == KOTRIL_CardEntity::Result::kFailed; }},
        {"DisableFeeding", true, [](auto* w) { w->DisableFeeding(); },
         [](auto* v) { return !v->_enableFeeding; }},
    };
    // Four families times eleven operations make 44 freshly built cards, so no operation sees what
    // an earlier one left behind.
    for (Family f : {Family::kAnimal, Family::kSpecial, Family::kBlack, Family::kNone}) {
        for (const Op& op : ops) {
            SCOPED_TRACE(std::string(Name(f)) + " " + op.name);
            KOTRIL_CardWrapperEntity* w = Wrapped(f);
            KOTRIL_CardEntity* view = w->GetComponent<KOTRIL_CardEntity>();
            // The starting values are the opposite of what the probes look for: an open face for
            // TurnToCover, feeding on for DisableFeeding, and an attack of 4 that Attack(-1) must
            // bring to 0. Without them a probe could pass before the call.
            if (view) {
                view->_turned = false;
                view->_enableFeeding = true;
                view->_currentAttack = 4;
            }
            // Also called when there is no view; that case passes by coming back without a crash.
            op.call(w);
            if (!view) continue;  // nothing to reach, nothing to crash
            // For an animal this is true in all rows. For the other two families it is false in
            // the animalOnly rows, so an operation that reaches too far fails just like one that
            // does not arrive.
            const bool expected = !op.animalOnly || f == Family::kAnimal;
            EXPECT_EQ(op.reached(view), expected);
            // Lets whatever the operation started run on for a second, so trouble in later frames
            // shows under the same trace.
            driver.Step(60);
        }
    }
}

TEST_F(CardWrapper, ReadsWithoutAViewAndAnimalOnlyReads) {
    KOTRIL_CardWrapperEntity* none = Wrapped(Family::kNone);
    // The answers without a view are neutral ones: zero for the numbers and a scale of one, so
    // that a caller multiplying by it does not shrink a card to nothing. The current priority
    // defaults to 1, the original one to 0.
    EXPECT_EQ(none->Power(), 0);
    EXPECT_EQ(none->Attack(), 0);
    EXPECT_EQ(none->Defence(), 0);
    EXPECT_FALSE(none->IsAction());
    EXPECT_EQ(none->result(), KOTRIL_CardEntity::Result::kKnow);
    EXPECT_EQ(none->OriginalPriority(), 0);
    EXPECT_EQ(none->OriginalScale(), Vector3(1, 1, 1));
    EXPECT_EQ(none->GetPriority(), 1);

    KOTRIL_CardWrapperEntity* special = Wrapped(Family::kSpecial);
    KOTRIL_CardWrapperEntity* animal = Wrapped(Family::kAnimal);
    auto* specialView = special->GetComponent<KOTRIL_CardSpecialEntity>();
    // The result is planted directly in the view, yet the wrapper still answers kKnow, because it
    // passes results on for animals only. The power does come through for a special card.
    specialView->_result = KOTRIL_CardEntity::Result::kFailed;
    EXPECT_EQ(special->result(), KOTRIL_CardEntity::Result::kKnow);
    EXPECT_EQ(special->Power(), specialView->Power());

    // A clash only between views; the special card and a wrapper without a view take no part.
    KOTRIL_CardEntity* animalView = animal->GetComponent<KOTRIL_CardEntity>();
    // The refused clashes come first: once the last Hit has set an opponent, a null check on the
    // animal would prove nothing. A special card may be hit but does not hit back.
    animal->Hit(none);
    EXPECT_EQ(animalView->_opponentCard.Get(), nullptr);
    special->Hit(animal);
    EXPECT_EQ(specialView->_opponentCard.Get(), nullptr);
    animal->Hit(special);
    EXPECT_EQ(animalView->_opponentCard.Get(), specialView);

    // Its per-frame turn writes the special card's power label.
    driver.Step(1);
    EXPECT_EQ(specialView->_objectPowerValue->Text(),
              KOTRIL_CardEntity::SignedText(specialView->ShownPower()));
}

TEST_F(CardWrapper, ACardBuiltBeforeItsObjectStartsIsStartedOnce) {
    auto random = std::make_unique<ScriptedRandom>();
    // Two different draws are scripted. The first, 0.0, gives a speed of 0.1; starting the view a
    // second time would use up the 1.0 and leave another speed behind.
    random->uniforms = {0.0, 1.0};
    Random::SetSource(std::move(random));
    GameObject* card = Instantiate(KOTRIL_CardViewTemplates::Animal());
    auto* wrapper = card->AddComponent<KOTRIL_CardWrapperEntity>();
    // Create comes before any frame has run, so the build starts the view itself, and the object's
    // own start in the next frames must not repeat it.
    wrapper->Create(Record(kBearLine));
    driver.Step(2);
    EXPECT_FLOAT_EQ(card->GetComponent<Timeline>()->speed, 0.1f) << "one animator-speed draw";
    // The random source is shared by the whole test program, so it is seeded again for the tests
    // that follow.
    Random::Seed(1);
}
