/*
 * Runs small scene components, such as smoke, flames, labels and particles, frame by frame and
 * checks what they do to their objects. Each test builds an object with the parts a component
 * works on, steps the driver and reads back colours, scales, positions or child counts. Frames
 * last a tenth of a second, so step counts translate directly into scene time. Random values are
 * seeded or scripted where the outcome depends on them, and that source is shared by the whole
 * program.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/animation_flame.h"
#include "core/background_sphere.h"
#include "core/lighting.h"
#include "core/little_particle.h"
#include "core/menu_test_deck.h"
#include "core/small_components.h"
#include "core/smoke.h"
#include "foundation/engine_text_mesh.h"
#include "foundation/tween_alpha.h"
#include "platform/engine/random.h"
#include "platform/headless/headless_driver.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/device.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/particle_emitter.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// The second driver argument makes a frame 0.1 s long, so ten steps are one second; the frame
// counts and tolerances below depend on it.
class SceneEffects : public ::testing::Test {
protected:
    // A seeded or scripted source would otherwise carry over into the next test.
    void TearDown() override { Random::SetSource(nullptr); }
    HeadlessDriver driver{nullptr, 0.1f};
};

TEST_F(SceneEffects, SmokePuffGrowsFadesAndGoes) {
    // The six scripted values are used up in the order the smoke draws them, so another draw or a
    // changed order in the component shifts their meaning.
    auto scripted = std::make_unique<ScriptedRandom>();
    // lifeMax 4, phase 0, speed 0.1, no turn, first sprite, centred
    scripted->uniforms = {2.0 / 3.0, 0, 0, 0.5, 0, 0.5};
    Random::SetSource(std::move(scripted));
    // A Ref turns false once its object is destroyed, which lets the last check ask whether the
    // puff is gone. A plain pointer would dangle.
    Ref<GameObject> puff = GameObject::Create("Puff");
    auto* renderer = puff->AddComponent<SpriteRenderer>();
    auto* smoke = puff->AddComponent<KOTRIL_Smoke>();
    smoke->_sprites = {SpriteFrame::Placeholder("smoke0")};
    driver.Step();
    EXPECT_NEAR(smoke->lifeMax, 4, 1e-4f);
    EXPECT_EQ(renderer->sprite->name, "smoke0");
    // With the first step this makes 20 frames, or 2 s: half of the life of 4 s.
    driver.Step(19);  // 2 s
    EXPECT_NEAR(puff->transform.LocalScale().x, 0.6f, 0.01f);
    EXPECT_NEAR(renderer->Alpha(), 0.25f, 0.02f);
    // At the end of its life the puff is invisible but still there; it is removed within the next
    // two frames.
    driver.Step(20);  // 4 s
    ASSERT_TRUE(puff);
    EXPECT_NEAR(renderer->Alpha(), 0, 0.02f);
    driver.Step(2);
    EXPECT_FALSE(puff);
}

TEST_F(SceneEffects, LabelsFollowTheirBarAndScale) {
    struct Case {
        float value;
        const char* shown;
    };
    GameObject* g = GameObject::Create("Label");
    auto* bar = g->AddComponent<ProgressBar>();
    auto* text = g->AddComponent<TextMesh>();
    g->AddComponent<KOTRIL_LabelProgressBar>()->_bar = bar;
    // The label counts in thousandths and cuts off the rest: 0.4567 gives 456.7 and shows as 456,
    // not 457. The two ends of the range show that 0 and 1 are reached exactly.
    for (const Case& c : {Case{0.4567f, "456/1000"}, Case{1, "1000/1000"}, Case{0, "0/1000"}}) {
        bar->SetValue(c.value);
        driver.Step();
        EXPECT_EQ(text->Text(), c.shown);
    }
    GameObject* scaled = GameObject::Create("Scaled");
    GameObject* label = GameObject::Create("Label", scaled);
    scaled->AddComponent<KOTRIL_ScaleLabel>();
    // The scale is set on the object that holds the component, and its child "Label" is expected
    // to take over the same local scale.
    scaled->transform.SetLocalScale(Vector3(2, 3, 1));
    driver.Step(2);
    EXPECT_EQ(label->transform.LocalScale(), Vector3(2, 3, 1));
}

TEST_F(SceneEffects, FlameNeverJumps) {
    Random::Seed(9);
    GameObject* g = GameObject::Create("Flame");
    auto* sprite = g->AddComponent<SpriteRenderer>();
    // The start colour is far from grey, with red 0.5 above green, so the drift towards grey can
    // be measured at the end.
    sprite->SetColor(Color(1, 0.5f, 0, 1));
    g->AddComponent<KOTRIL_AnimationFlame>();
    driver.Step();
    Color last = sprite->GetColor();
    float biggest = 0;
    for (int i = 0; i < 60; ++i) {
        driver.Step();
        const Color now = sprite->GetColor();
        // Keeps the largest change of a single colour channel between two neighbouring frames over
        // the whole 6 s.
        biggest = std::max(
            {biggest, std::fabs(now.r - last.r), std::fabs(now.g - last.g), std::fabs(now.b - last.b)});
        last = now;
    }
    EXPECT_LT(biggest, 0.2f);           // at most a tenth of a second's move towards the next grey
    EXPECT_NEAR(last.r, last.g, 0.3f);  // drifting to greys
}

TEST_F(SceneEffects, CollidersSwitchOffOnlyAboveTheLimit) {
    GameObject* g = GameObject::Create("Touch");
    auto* box = g->AddComponent<BoxCollider>();
    g->AddComponent<KOTRIL_DisableCollisionBoxByY>()->_limitToDisable = 2;
    // The limit itself still counts as allowed: at 2 the collider stays on, at 2.01 it goes off.
    for (auto [y, enabled] : {std::pair{1.0f, true}, std::pair{2.0f, true}, std::pair{2.01f, false}}) {
        g->transform.SetLocalPosition(Vector3(0, y, 0));
        driver.Step();
        EXPECT_EQ(box->Enabled(), enabled) << y;
    }
}

TEST_F(SceneEffects, SpecksAreBoundedByTheirOwnFade) {
    Random::Seed(4);
    GameObject* manager = GameObject::Create("Specks");
    manager->AddComponent<KOTRIL_LittleParticleManager>()->_template =
        KOTRIL_LittleParticleManager::SpeckTemplate();
    int most = 0;
    for (int i = 0; i < 300; ++i) {
        driver.Step();
        // The peak is taken over 30 s of frames, as the number of specks rises and falls. The
        // lower bound shows that they gather, the upper one that old ones leave as new ones come.
        most = std::max(most, static_cast<int>(manager->ChildCount()));
    }
    EXPECT_GT(most, 15);
    EXPECT_LE(most, 45);
    Ref<GameObject> speck = manager->GetChild(manager->ChildCount() - 1);  // the newest lives on
    ASSERT_TRUE(speck);
    const Vector3 before = speck->transform.Position();
    driver.Step();
    ASSERT_TRUE(speck);
    EXPECT_NE(speck->transform.Position(), before);
}

TEST_F(SceneEffects, FlashReplaysWithNewDurations) {
    Random::Seed(2);
    GameObject* g = GameObject::Create("Flash");
    g->AddComponent<SpriteRenderer>();
    auto* tween = g->AddComponent<Util_TweenAlpha>();
    // This flash is over in less than a second and its times are all below 1. Times between 1 and
    // 3 after two seconds therefore show that the component has rewritten the nodes for a replay.
    tween->_nodes = {{0, 1, 0.2f, 0.5f, false}, {1, 0, 0.2f, 0, false}};
    g->AddComponent<KOTRIL_Lighting>();
    driver.RunFor(2);
    ASSERT_EQ(tween->_nodes.size(), 2u);
    for (const auto& node : tween->_nodes) {
        EXPECT_GE(node._timeTo, 1);
        EXPECT_LE(node._timeTo, 3);
        EXPECT_EQ(node._delay, 0);
    }
    // The replay changes the timing but keeps the target value of the fade.
    EXPECT_FLOAT_EQ(tween->_nodes[0]._end, 1);
}

TEST_F(SceneEffects, SmallChoresOfTheScenes) {
    // A bubble shows itself after its wait with a fade in and out.
    Random::Seed(1);
    GameObject* bubble = GameObject::Create("Bubble");
    auto* sprite = bubble->AddComponent<SpriteRenderer>();
    // The bubble starts hidden, so being visible later is the work of the component.
    sprite->rendererEnabled = false;
    bubble->AddComponent<KOTRIL_BackgroundSphere>();
    driver.RunFor(2.2f);
    EXPECT_TRUE(sprite->rendererEnabled);
    ASSERT_TRUE(bubble->GetComponent<Util_TweenAlpha>());
    EXPECT_EQ(bubble->GetComponent<Util_TweenAlpha>()->_nodes.size(), 2u);

    // A particle object goes once its effect has ended.
    Ref<GameObject> burst = GameObject::Create("Burst");
    auto* emitter = burst->AddComponent<ParticleEmitter>();
    // Continuous emission is off and three particles are released by hand, so the effect ends when
    // they do. At 0.2 s they still live and the object stays; by 0.7 s their 0.3 s are long over.
    emitter->emitting = false;
    emitter->lifetime = 0.3f;
    emitter->Emit(3);
    burst->AddComponent<KOTRIL_AutoDestroyParticle>();
    driver.Step(2);
    EXPECT_TRUE(burst);
    driver.Step(5);
    EXPECT_FALSE(burst);

    // A list filled with copies; a font chosen by the device language.
    GameObject* content = GameObject::Create("Content");
    GameObject* list = GameObject::Create("List");
    {
        BuildScope build;
        auto* deck = list->AddComponent<KOTRIL_MenuTestDeck>();
        deck->_contentDeckContainer = content;
        deck->_itemTemplateContainer = Template("Item", [](GameObject* parent) {
            GameObject* g = GameObject::Create("Item", parent);
            // The template item is inactive on purpose: the check of the last copy below shows
            // that the list switches its copies on.
            g->SetActive(false);
            return g;
        });
    }
    Device::SetLanguageOverride("it");
    GameObject* label = GameObject::Create("Font");
    auto* text = label->AddComponent<EngineTextMesh>();
    // Two entries match "it", and the first of them wins, so the font is "Sans-IT" and not
    // "Other".
    label->AddComponent<KOTRIL_UtilText>()->_languages = {
        {"Serif", "en"}, {"Sans-IT", "it"}, {"Other", "it"}};
    driver.Step();
    // The language override is program-wide, so it is taken back as soon as the frame that reads
    // it is over.
    Device::SetLanguageOverride("");
    EXPECT_EQ(content->ChildCount(), 100u);
    EXPECT_TRUE(content->GetChild(99)->ActiveSelf());
    EXPECT_EQ(text->font, "Sans-IT");
}

}  // namespace
