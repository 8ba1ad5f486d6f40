/*
 * Exercises the small visual components on objects built in the test: each run makes its own
 * driver, creates the objects, steps a number of frames and reads back scale, colour, drawing
 * order, text or event counts. The components are prompted by events raised by hand, by messages
 * sent by name, or by the passing of frames alone. The driver is made before the objects, and
 * where a component draws random numbers the seed is set before the frames run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/alpha.h"
#include "foundation/auto_rotation.h"
#include "foundation/button_animation_state.h"
#include "foundation/copy_text_from_parent.h"
#include "foundation/deactive_enable_with_platform.h"
#include "foundation/delay.h"
#include "foundation/destroy_it.h"
#include "foundation/dont_render_with_alpha_zero.h"
#include "foundation/fade_in_elements.h"
#include "foundation/particle_emitter.h"
#include "foundation/set_priority_by_parent.h"
#include "foundation/shake.h"
#include "foundation/sprite_over_parent.h"
#include "foundation/system_action.h"
#include "platform/engine/random.h"
#include "platform/headless/headless_driver.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

TEST(VisualHelpers, ButtonPressesInAndGrowsBackToExactlyOne) {
    HeadlessDriver driver;
    GameObject* button = GameObject::Create("Button");
    auto* touch = button->AddComponent<TouchItem>();
    auto* anim = button->AddComponent<Util_ButtonAnimationState>();
    driver.Step();
    touch->OnPress.Raise();
    driver.Step(120);
    EXPECT_FLOAT_EQ(button->transform.LocalScale().x, 0.9f);
    touch->OnRelease.Raise();
    driver.Step(60);
    EXPECT_FLOAT_EQ(button->transform.LocalScale().x, 1.0f);
    // Growing back has to stop at 1 and return to idle; a state that kept running would overwrite
    // the scale set next.
    EXPECT_EQ(anim->_state, Util_ButtonAnimationState::State::kIdle);
    button->transform.SetLocalScale(Vector3(2, 2, 2));  // idle writes nothing
    driver.Step();
    EXPECT_FLOAT_EQ(button->transform.LocalScale().x, 2.0f);
    // A button that cannot be touched does not move.
    touch->SetEnabled(false);
    // The event is raised directly, past the disabled touch item, so the animation itself has to
    // look at whether the item is enabled.
    touch->OnPress.Raise();
    driver.Step(10);
    EXPECT_FLOAT_EQ(button->transform.LocalScale().x, 2.0f);
}

TEST(VisualHelpers, FadeInEndsUnclampedAndSendsItsMessage) {
    HeadlessDriver driver(nullptr, 0.3f);
    GameObject* target = GameObject::Create("Target");
    int messages = 0;
    auto* receiver = target->AddComponent<Util_SystemAction>();
    receiver->RegisterMessage("OnFaded", [&] { ++messages; });
    GameObject* g = GameObject::Create("Fade");
    auto* text = g->AddComponent<TextMesh>();
    text->SetColor(Color(0.2f, 0.4f, 0.6f, 0));
    {
        BuildScope build;
        auto* fade = g->AddComponent<Util_FadeInElements>();
        fade->_texts = {text};
        fade->_target = target;
        fade->_function = "OnFaded";
    }
    // 0.3 at start and 0.6 at the end of the first frame, then one step per frame.
    const float expected[] = {0.6f, 0.9f, 1.2f, 1.2f, 1.2f};
    // 0.9 is below 1, so another 0.3 is added and 1.2 stays as it is. The third frame reaches it;
    // the fourth finds the fade over and sends the message, once.
    const int sent[] = {0, 0, 0, 1, 1};
    for (int i = 0; i < 5; ++i) {
        driver.Step();
        EXPECT_NEAR(text->Alpha(), expected[i], 1e-5f) << i;
        EXPECT_EQ(messages, sent[i]) << i;
    }
    EXPECT_FLOAT_EQ(text->GetColor().r, 0.2f);
}

// Runs one shake to its end at the given frame length and returns how many frames it took;
// lastOffset receives how far the object then lies from its start at (1, 2, 0). Each call has its
// own driver and the same seed, so two calls differ only in the frame length.
int ShakeFrames(float step, float& lastOffset) {
    HeadlessDriver driver(nullptr, step);
    Random::Seed(11);
    GameObject* g = GameObject::Create("Shaken");
    g->transform.SetLocalPosition(Vector3(1, 2, 0));
    auto* shake = g->AddComponent<Util_Shake>();
    int finished = 0, frames = 0;
    shake->_onFinished.AddListener([&] { ++finished; });
    float maxTurn = 0;
    while (finished == 0 && frames < 1000) {
        driver.Step();
        ++frames;
        maxTurn = std::max(maxTurn, std::fabs(g->transform.Rotation()));
    }
    EXPECT_GT(maxTurn, 0.1f);
    EXPECT_LT(maxTurn, 20.0f);  // a normalised rotation: a small tilt, never a spin
    lastOffset = Vector3::Distance(g->transform.Position(), Vector3(1, 2, 0));
    driver.Step(5);
    EXPECT_EQ(finished, 1);
    EXPECT_LT(std::fabs(g->transform.Rotation()), 1.0f);  // the jitter fades with the intensity
    return frames - 1;                                    // the last frame only reports the end
}

TEST(VisualHelpers, ShakeLastsTheSameFramesAtAnyRate) {
    float slowOffset = 0, fastOffset = 0;
    const int slow = ShakeFrames(1.0f / 30, slowOffset);
    const int fast = ShakeFrames(1.0f / 120, fastOffset);
    // The shake is counted in frames, not seconds: 150 frames are 5 s at 30 a second and 1.25 s at
    // 120.
    EXPECT_EQ(slow, fast);
    EXPECT_NEAR(slow, 150, 1);
    EXPECT_LT(fastOffset, 0.002f);
}

TEST(VisualHelpers, DrawingOrderFollowsTheObjectsAbove) {
    HeadlessDriver driver;
    GameObject* parent = GameObject::Create("Parent");
    auto* parentSprite = parent->AddComponent<Sprite>();
    parentSprite->sortingOrder = 10;
    GameObject* child = GameObject::Create("Child", parent);
    auto* own = child->AddComponent<Sprite>();
    auto* ownText = child->AddComponent<TextMesh>();
    // The order is the parent's plus _delta, 10 + 3 = 13. It has to be taken from the parent
    // afresh: adding 3 to its own order would give more with each of the five frames.
    child->AddComponent<Util_SetPriorityByParent>()->_delta = 3;
    GameObject* over = GameObject::Create("Over", parent);
    auto* overSprite = over->AddComponent<Sprite>();
    over->AddComponent<Util_SpriteOverParent>();
    driver.Step(5);
    EXPECT_EQ(own->sortingOrder, 13);  // not growing every frame
    EXPECT_EQ(ownText->sortingOrder, 13);
    EXPECT_EQ(overSprite->sortingOrder, 11);
    // The parent changes long after the start, and a single frame has to carry that down: 20 + 3
    // and 20 + 1.
    parentSprite->sortingOrder = 20;
    driver.Step();
    EXPECT_EQ(own->sortingOrder, 23);
    EXPECT_EQ(overSprite->sortingOrder, 21);
}

TEST(VisualHelpers, SmallComponentsDoTheirOneThing) {
    HeadlessDriver driver;
    // Alpha keeps the colour; a zero alpha switches the renderer off.
    GameObject* a = GameObject::Create("A");
    auto* sprite = a->AddComponent<SpriteRenderer>();
    sprite->SetColor(Color(0.5f, 0.25f, 1, 1));
    auto* alpha = a->AddComponent<Util_Alpha>();
    a->AddComponent<Util_DontRenderWithAlphaZero>();
    alpha->alpha(0);
    driver.Step();
    EXPECT_FALSE(sprite->rendererEnabled);
    EXPECT_FLOAT_EQ(sprite->GetColor().g, 0.25f);
    alpha->alpha(0.5f);
    driver.Step();
    EXPECT_TRUE(sprite->rendererEnabled);

    // Rotation at its speed; the child copies its parent's text.
    GameObject* r = GameObject::Create("R");
    r->AddComponent<Util_AutoRotation>()->_speed = 90;
    r->AddComponent<TextMesh>()->SetText("hello");
    GameObject* copy = GameObject::Create("Copy", r);
    auto* copied = copy->AddComponent<TextMesh>();
    copy->AddComponent<Util_CopyTextFromParent>();
    driver.RunFor(1);
    // At 60 frames a second one frame turns 1.5 degrees, so a tolerance of 0.5 does not let a
    // frame be missed or added.
    EXPECT_NEAR(r->transform.LocalRotation(), 90, 0.5f);
    EXPECT_EQ(copied->Text(), "hello");

    // Enable and disable events; destroy on demand.
    GameObject* s = GameObject::Create("S");
    auto* action = s->AddComponent<Util_SystemAction>();
    int on = 0, off = 0;
    action->_actionOnEnable.AddListener([&] { ++on; });
    action->_actionOnDisable.AddListener([&] { ++off; });
    s->SetActive(false);
    s->SetActive(true);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(off, 1);
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    Ref<GameObject> doomed = GameObject::Create("Doomed");
    doomed->AddComponent<Util_DestroyIt>();
    doomed->SendMessage("OnDestroyIt");
    driver.Step();
    EXPECT_FALSE(doomed);
}

TEST(VisualHelpers, PlatformFlagsActOnlyForAndroid) {
    struct Case {
        bool android, apple, value, expectedActive;
    };
    // The third row has value false with both Apple and _Editor set, yet the object stays active:
    // only the Android flag brings value into play.
    const Case cases[] = {{true, false, false, false}, {true, false, true, true}, {false, true, false, true}};
    HeadlessDriver driver;
    for (const Case& c : cases) {
        GameObject* g = GameObject::Create("G");
        {
            BuildScope build;
            auto* p = g->AddComponent<Util_DeactiveEnableWithPlatform>();
            p->Android = c.android;
            p->Apple = c.apple;
            p->value = c.value;
            p->_Editor = true;  // never the platform here
        }
        driver.Step();
        EXPECT_EQ(g->ActiveSelf(), c.expectedActive) << c.android << c.apple << c.value;
    }
}

TEST(VisualHelpers, DelayAndEmitterFollowTheirClocks) {
    HeadlessDriver driver;
    GameObject* d = GameObject::Create("Delay");
    int raised = 0;
    {
        BuildScope build;
        auto* delay = d->AddComponent<Util_Delay>();
        delay->_time = 250;
        delay->_finished.AddListener([&] { ++raised; });
        Random::Seed(5);
        GameObject* e = GameObject::Create("Emitter");
        e->transform.SetLocalPosition(Vector3(3, 4, 0));
        auto* emitter = e->AddComponent<Util_ParticleEmitter>();
        emitter->_particle =
            Template("Speck", [](GameObject* parent) { return GameObject::Create("Speck", parent); });
        emitter->_timeToNextMin = 0.1f;
        emitter->_timeToNextMax = 0.2f;
    }
    // 14 frames are 0.233 s, short of the 250 ms in _time; 16 frames are 0.267 s and past it.
    driver.Step(14);
    EXPECT_EQ(raised, 0);
    driver.Step(2);
    EXPECT_EQ(raised, 1);
    driver.RunFor(1);
    EXPECT_EQ(raised, 1);
    int specks = 0;
    // The specks are looked for among the roots, since they are not children of the emitter and
    // only take its position.
    for (GameObject* root : GameObject::Roots())
        if (root->Name() == "Speck") {
            ++specks;
            EXPECT_EQ(root->transform.Position(), Vector3(3, 4, 0));
        }
    // 1.27 / 0.2 gives about 6 specks and 1.27 / 0.1 about 12, with one to spare on either side.
    EXPECT_GE(specks, 5);  // about 1.27 s at 0.1 to 0.2 s each
    EXPECT_LE(specks, 13);
}

}  // namespace
