// The card view's timed actions at a fixed step of 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "card_view_fixture.h"
#include "cards/card_vibration.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/sprite.h"

namespace {

bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

// Live objects whose name begins with name.
int CountNamed(const std::string& name) {
    int n = 0;
    // The prefix match also counts names that carry a suffix. Callers compare two counts, so
    // objects left from earlier cases do not matter.
    for (GameObject* root : GameObject::Roots())
        root->Visit([&](GameObject* o) {
            if (o->Name().starts_with(name) && o->IsAlive()) ++n;
            return true;
        });
    return n;
}

}  // namespace

class CardActions : public CardViewTest {
protected:
    // Frames until the view is free again (at most max).
    int FramesBusy(KOTRIL_CardEntity* view, int max = 600) {
        // Gives 0 when no action runs at the call. An action that never ends gives max instead of
        // hanging the test, and 600 lies far outside the ranges the callers check.
        int frames = 0;
        while (view->IsAction() && frames < max) {
            driver.Step(1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(CardActions, BeginAndEndActionMoveIntoTheRoundAndBack) {
    KOTRIL_CardEntity* view = Build(kBearLine, {-3, -2, 0}, 0.3f);
    // An unusual value, so that reading 7 after EndAction shows the old priority was restored and
    // not replaced by a fixed one.
    view->SetPriority(7);
    const Vector3 start{-3, -2, 0}, end{0, -0.5f, 0};
    view->BeginAction(start, end);
    EXPECT_TRUE(view->IsAction());
    EXPECT_EQ(view->GetPriority(), 100);
    view->ToReducedSize();  // dropped: an action runs
    const int begin = FramesBusy(view);
    // About 1/3 s of movement and 1/6 s of hold.
    EXPECT_GE(begin, 28);
    // At 60 frames a second the movement takes about 20 frames and the hold about 10; the range
    // around 30 leaves room for rounding of the step.
    EXPECT_LE(begin, 31);
    EXPECT_TRUE(Near(view->GetTransform().Position(), end));
    EXPECT_TRUE(Near(view->GetTransform().LocalScale(), {0.34f, 0.34f, 0.34f}));
    EXPECT_TRUE(Near(view->_objectAnimal->transform.LocalScale(), {0.48f, 0.6f, 0.1f}));
    EXPECT_TRUE(Near(view->_objectShadow->GetTransform().LocalScale(), {0.9f, 0.9f, 0.9f}));
    EXPECT_FLOAT_EQ(view->_objectShadow->GetColor().a, 0.3f);
    EXPECT_TRUE(Near(view->_objectShadow->GetTransform().LocalPosition(),
                     view->_locatorShadownZoomOut->transform.LocalPosition()));
    // The zoom must leave the stored original scale alone, because the way back has to end at 0.3,
    // 0.3, 1 again.
    EXPECT_EQ(view->OriginalScale(), Vector3(0.3f, 0.3f, 1));

    view->EndAction();
    const int back = FramesBusy(view);
    EXPECT_GE(back, 29);  // about 1/2 s, no hold
    EXPECT_LE(back, 31);
    // Exact equality, unlike the Near checks above: the last frame has to land on the stored
    // start, not on a sum of steps with rounding left in it.
    EXPECT_EQ(view->GetTransform().Position(), start);
    EXPECT_EQ(view->GetTransform().LocalScale(), Vector3(0.3f, 0.3f, 1));
    EXPECT_EQ(view->GetPriority(), 7);
    EXPECT_TRUE(Near(view->_objectAnimal->transform.LocalScale(), {0.4f, 0.5f, 0.1f}));
    EXPECT_FLOAT_EQ(view->_objectShadow->GetColor().a, 0.5f);
}

TEST_F(CardActions, PictureScalePairsOfBlackAndMirroredCerberoCards) {
    struct Case {
        bool black, cerbero, mirrored;
        Vector3 zoomed, back;
    };
    // The first case grows a black card's picture to 1.3 and brings it back to 1. The second uses
    // 1.7 and 1.3 with a negative x, so the mirroring has to survive both directions.
    for (const Case c : {Case{true, false, false, {1.3f, 1.3f, 1.3f}, {1, 1, 1}},
                         Case{false, true, true, {-1.7f, 1.7f, 1.7f}, {-1.3f, 1.3f, 1.5f}}}) {
        KOTRIL_CardEntity* view = Build(kBearLine, {}, 0.3f);
        // The flags are set by hand on a view built from the ordinary bear line, so the picture
        // scales checked here follow from the flags and not from the card's data. They must be set
        // before BeginAction.
        view->_isBlack = c.black;
        view->_isCerbero = c.cerbero;
        if (c.mirrored)
            view->_objectAnimal->transform.SetLocalScale({-1, view->_objectAnimal->transform.LocalScale().y,
                                                          view->_objectAnimal->transform.LocalScale().z});
        view->BeginAction({0, 0, 0}, {1, 1, 0});
        FramesBusy(view);
        EXPECT_TRUE(Near(view->_objectAnimal->transform.LocalScale(), c.zoomed));
        view->EndAction();
        FramesBusy(view);
        EXPECT_TRUE(Near(view->_objectAnimal->transform.LocalScale(), c.back));
    }
}

TEST_F(CardActions, ShrinkAndGrowAndTheCentreAndReturn) {
    KOTRIL_CardEntity* view = Build(kBearLine, {2, 1, 0}, 0.3f);
    view->ToReducedSize();
    const int shrink = FramesBusy(view);
    // Half a second is 30 frames; one more is allowed for rounding.
    EXPECT_GE(shrink, 30);
    EXPECT_LE(shrink, 31);
    EXPECT_EQ(view->GetTransform().LocalScale(), Vector3(0.25f, 0.25f, 0.25f));
    view->ToNormalSize();
    FramesBusy(view);
    EXPECT_EQ(view->GetTransform().LocalScale(), Vector3(0.3f, 0.3f, 1));

    // Gives the view an attack bonus and a success mark, so that the checks below can see
    // ResetAndMoveToCenter clear both in the call itself, before a frame has run.
    view->_additionalAttack = 4;
    view->ResultSuccessed();
    view->ResetAndMoveToCenter();
    EXPECT_EQ(view->GetPriority(), 100);
    EXPECT_EQ(view->_additionalAttack, 0);
    EXPECT_FALSE(view->_objectSuccessed->ActiveSelf());
    const int centre = FramesBusy(view);
    EXPECT_GE(centre, 9);
    EXPECT_LE(centre, 11);
    EXPECT_EQ(view->GetTransform().Position(), Vector3::Zero());
    EXPECT_EQ(view->GetTransform().LocalScale(), Vector3(0.7f, 0.7f, 0.5f));
    view->MoveToOriginalPosition();
    const int home = FramesBusy(view);
    // The movement takes 10 frames and the wait of 0.125 s another 7.5, so the view is free after
    // 17 to 19 frames.
    EXPECT_GE(home, 17);  // 1/6 s of movement, then 0.125 s
    EXPECT_LE(home, 19);
    EXPECT_TRUE(Near(view->GetTransform().Position(), {2, 1, 0}));
    EXPECT_EQ(view->GetPriority(), 10);
    EXPECT_FALSE(view->_enableProgressBar);
}

TEST_F(CardActions, TurnsEndExactlyOnTheirSide) {
    KOTRIL_CardEntity* view = Build(kBearLine);
    view->_turned = false;
    // A turn lasts 1 / speed seconds, here 30 frames. The checks fall at frame 10, before the
    // middle at 15, at frame 22, after it, and at frame 32, when the turn must have stopped at
    // exactly 180 without running on.
    view->_speedRotation = 2;  // half a second
    view->Turn(CardRotation::Identity());
    driver.Step(10);
    EXPECT_TRUE(view->Animal()->rendererEnabled) << "the face shows until half-way";
    EXPECT_FALSE(view->_turned) << "the flag changes only at the end";
    driver.Step(12);
    EXPECT_FALSE(view->Animal()->rendererEnabled);
    EXPECT_TRUE(CardPartRenderer(view->_objectCover.Get())->rendererEnabled);
    driver.Step(10);
    EXPECT_TRUE(view->_turned);
    EXPECT_FLOAT_EQ(view->_rotate, 180);
    EXPECT_EQ(view->LocalRotation(), CardRotation::AboutVertical(180));

    view->_speedRotation = 100;  // the constructor's speed: one or two frames
    // At speed 100 a turn lasts 0.01 s, less than one step of 1/60 s, so the angle has to be held
    // at the end value instead of overshooting. The argument is the same as in the first turn;
    // this time the card starts turned and goes back to 0.
    view->Turn(CardRotation::Identity());
    driver.Step(2);
    EXPECT_FALSE(view->_turned);
    EXPECT_FLOAT_EQ(view->_rotate, 0);
    EXPECT_EQ(view->LocalRotation(), CardRotation::Identity());
    EXPECT_TRUE(view->Animal()->rendererEnabled);
    EXPECT_FALSE(view->IsAction()) << "turns leave the busy flag alone";
}

TEST_F(CardActions, SmallShakesEndWhereTheCardWas) {
    KOTRIL_CardEntity* view = Build(kBearLine, {1, 2, 0});
    view->VibrationSmall();
    // The first offset is applied inside the call: no frame has been stepped yet, and x is already
    // 1.05 instead of 1.
    EXPECT_FLOAT_EQ(view->GetTransform().LocalPosition().x, 1.05f);
    driver.Step(4);
    // Two attackers hitting in one frame: the second shake keeps the first one's rest.
    view->VibrationSmall();
    float furthest = 0;
    for (int i = 0; i < 40; ++i) {
        driver.Step(1);
        furthest = std::max(furthest, std::fabs(view->GetTransform().LocalPosition().x - 1));
    }
    // If the second shake took the displaced position as its rest, it could swing to 1.05 + 0.05 =
    // 1.10 and finish off its place. The bound of 0.05 and the exact end position rule out both.
    EXPECT_LE(furthest, 0.05f + 1e-5f);
    EXPECT_EQ(view->GetTransform().LocalPosition(), Vector3(1, 2, 0));
}

TEST_F(CardActions, HelperAttackHitsOnceAndReturnsToItsStartingPriority) {
    struct Case {
        float y;  // the attacker's height: above 0 it stops above the target's centre
        int amount;
        int attack, defence;  // the target's after the hit (from 20 and 16)
        int drainAttack, drainDefence;
    };
    // A positive amount is added to both values at once: 20 + 3 = 23 and 16 + 3 = 19. The negative
    // amount leaves them at 20 and 16 and shows up as 1 in each decrement field instead.
    for (const Case c : {Case{3, 3, 23, 19, 0, 0}, Case{-3, -1, 20, 16, 1, 1}}) {
        SCOPED_TRACE(c.amount);
        KOTRIL_CardEntity* target = Build(kBearLine, {0, 0, 0}, 0.3f);
        target->_currentAttack = 20;
        target->_currentDefence = 16;
        target->SetPriority(20);
        KOTRIL_CardEntity* attacker = Build(kBearLine, {4, c.y, 0}, 0.3f);
        attacker->_turned = false;
        attacker->SetPriority(40);  // has never begun an action
        // Effects from the previous case may still be alive, so only the increase over this count
        // belongs to the present attack.
        const int before = CountNamed("CardHitFx");
        attacker->AttackCard(target->GetGameObject(), 5, c.amount);
        // The attacker is drawn at the target's priority plus the second argument, 20 + 5 = 25,
        // for the length of the attack; its own 40 must be back at the end.
        EXPECT_EQ(attacker->GetPriority(), 25);
        float closest = 100;
        int hitFrame = -1;
        int effects = 0;
        for (int frame = 0; frame < 60; ++frame) {
            driver.Step(1);
            const Vector3 p = attacker->GetTransform().Position();
            // Only x is measured, because the attacker stops above or below the target's centre
            // and its y never needs to reach 0.
            closest = std::min(closest, std::fabs(p.x));
            effects = std::max(effects, CountNamed("CardHitFx") - before);
            if (hitFrame < 0 && target->_currentAttack != 20) hitFrame = frame;
            // The negative case never changes the target's attack, so its hit is recognised by the
            // decrement field. Whichever changes first fixes hitFrame, and later frames leave it
            // alone.
            if (hitFrame < 0 && target->_decrementAttack != 0) hitFrame = frame;
        }
        EXPECT_FLOAT_EQ(closest, 0);
        EXPECT_EQ(target->_currentAttack, c.attack);
        EXPECT_EQ(target->_currentDefence, c.defence);
        EXPECT_EQ(target->_decrementAttack, c.drainAttack);
        EXPECT_EQ(target->_decrementDefence, c.drainDefence);
        EXPECT_EQ(effects, 3) << "three hit effects on three frames";
        // Frames count from 0, so the hit may show in the ninth frame at the earliest: the values
        // must not change as soon as AttackCard is called, but after the approach.
        EXPECT_GE(hitFrame, 8);
        EXPECT_TRUE(Near(attacker->GetTransform().Position(), {4, c.y, 0}));
        EXPECT_EQ(attacker->GetPriority(), 40);
        EXPECT_EQ(target->GetTransform().LocalPosition(), Vector3(0, 0, 0))
            << "the target's shake ends in place";
        driver.Step(30);
    }
}

TEST_F(CardActions, HelperAttackStopsAboveOrBelowTheTarget) {
    for (float y : {2.f, -2.f}) {
        KOTRIL_CardEntity* target = Build(kBearLine, {0, 0, 0}, 0.3f);
        KOTRIL_CardEntity* attacker = Build(kBearLine, {3, y, 0}, 0.3f);
        attacker->_turned = false;
        attacker->AttackCard(target->GetGameObject(), 1, 1);
        // The stopping point lies 0.26 of the target's height from its centre, on the side the
        // attacker comes from: above for y 2, below for y -2.
        const float offset = target->GetSize().y * 0.26f * (y > 0 ? 1.f : -1.f);
        bool reached = false;
        for (int frame = 0; frame < 20 && !reached; ++frame) {
            driver.Step(1);
            // Checked after each frame because the attacker stays at this point only briefly
            // before it returns; a single check at the end would miss it.
            reached = Near(attacker->GetTransform().Position(), {0, offset, 0});
        }
        EXPECT_TRUE(reached) << "attacker at y " << y;
        driver.Step(60);
    }
}

TEST_F(CardActions, VibrationComponentShakesAndSwitchesItselfOff) {
    GameObject* card = GameObject::Create("Poisoned");
    card->transform.SetLocalPosition({2, -1, 0});
    // The component is added while the card is inactive so that it can be switched off before it
    // is first enabled; the shake then starts only when the loop asks for it.
    card->SetActive(false);
    auto* shake = card->AddComponent<KOTRIL_CardVibration>();
    shake->SetEnabled(false);  // as on a card template
    card->SetActive(true);
    // The second round shows that a finished shake can be enabled again and still takes the same
    // rest position.
    for (int round = 0; round < 2; ++round) {
        shake->SetEnabled(true);
        const std::size_t steps = shake->_steps.size();
        EXPECT_GE(steps, 20u);
        EXPECT_LE(steps, 38u);
        int displaced = 0;
        // At most 38 steps are played, one a frame, so 60 frames are enough for the shake to
        // finish and switch itself off.
        for (int frame = 0; frame < 60; ++frame) {
            driver.Step(1);
            if (card->transform.LocalPosition() != Vector3(2, -1, 0)) ++displaced;
        }
        // With 20 steps, 19 frames show the card displaced and the twentieth already puts it back
        // at rest.
        EXPECT_EQ(static_cast<std::size_t>(displaced), steps - 1)
            << "the last offset is replaced by the rest";
        EXPECT_EQ(card->transform.LocalPosition(), Vector3(2, -1, 0));
        EXPECT_FALSE(shake->Enabled());
    }
}
