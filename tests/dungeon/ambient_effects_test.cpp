// The dungeon's ambient effects on the fixed step: fog puffs and banks, dragonflies, totem blinks, the
// board's zoom and a sprite kept beside a text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dungeon/dungeon_anchor_sprite_to_text.h"
#include "dungeon/dungeon_fog.h"
#include "dungeon/dungeon_map_camera.h"
#include "dungeon/dungeon_totem_blink.h"
#include "dungeon/libellula.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/camera_blur.h"
#include "foundation/tween_color.h"
#include "foundation/tween_move.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/toolkit/path_follower.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// Runs each ambient effect alone in a small scene and checks its timing, movement and look frame
// by frame. Boot starts a new headless driver with a main camera and the objects the test builds.
// Random draws come from a seed where only ranges are checked, and from a ScriptedRandom where
// exact results are expected. Such a source must be installed before Boot, since the effects draw
// once they start. Lifetimes are watched through Ref, which turns false when its object is
// destroyed.
class AmbientEffects : public ::testing::Test {
protected:
    void SetUp() override {
        // The fog test works out its expected screen edges from this size.
        Screen::width = 1280;
        Screen::height = 720;
        Random::Seed(7);
    }
    void TearDown() override {
        // The scene's objects go first, while the random source and the map they may use still
        // exist. Both are static, so they are then cleared for the next test.
        driver.reset();
        Random::SetSource(nullptr);
        KOTRIL_DungeonMap::SetInstance(nullptr);
    }
    // A camera of size 5 (17.8 units wide) and the test's objects.
    void Boot(std::function<void()> build) {
        driver.reset();  // the old driver resets the engine when it goes
        // The reset above cannot be left to this assignment: the new driver would be built before
        // the old one was destroyed, and the old one's reset would then hit the new engine.
        driver = std::make_unique<HeadlessDriver>([build] {
            SceneManager::Register("Room", [build] {
                auto* cam = GameObject::Create("Camera");
                cam->transform.SetLocalPosition({0, 0, -10});
                cam->SetTag("MainCamera");
                cam->AddComponent<Camera>();
                build();
            });
        });
        ASSERT_TRUE(driver->Boot("Room"));
    }
    // A maze whose current room has that picture index.
    static void MazeInRoomPicture(int index) {
        auto map = std::make_shared<KOTRIL_DungeonMap>(10, 10);
        // The dragonfly tests use index 4 as the last picture with flights and 5 as the first
        // without.
        map->PutRoom(5, 9)->_indexGfxRoom = index;
        KOTRIL_DungeonMap::SetInstance(map);
    }
    std::unique_ptr<HeadlessDriver> driver;
};

TEST_F(AmbientEffects, FogBanksCrossLowerOnesLargerMoreOpaqueAndFaster) {
    // A bank at 3 is seven units above the lowest, at -4. Over those units the scale falls by
    // 0.525, the opacity by 0.13125, and the crossing grows by 5.25 s, from 10 to 15.25. The third
    // draw adds up to 5 s more, which makes 20.25.
    struct Case {
        double side, height, extra;  // uniform draws: side (51 or more: from the right), height, duration
        float y, scale, alpha, seconds;
        bool fromRight;
    } const cases[] = {
        {0.0, 0.0, 0.0, -4, 1, 0.5f, 10, false},
        {0.99, 0.0, 1.0, -4, 1, 0.5f, 15, true},
        {0.2, 0.99, 0.0, 3, 0.475f, 0.36875f, 15.25f, false},
        {0.6, 0.99, 1.0, 3, 0.475f, 0.36875f, 20.25f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + (c.fromRight ? " right" : " left"));
        auto* script = new ScriptedRandom(3);
        script->uniforms = {c.side, c.height, c.extra};
        // The source takes ownership of the script, so the raw pointer must not be deleted here.
        Random::SetSource(std::unique_ptr<RandomSource>(script));
        GameObject* bank = nullptr;
        Boot([&bank] {
            bank = GameObject::Create("Bank");
            bank->AddComponent<Sprite>()->size = {4, 1};
            bank->AddComponent<KOTRIL_DungeonMapFog>();
        });
        driver->Step();
        // About 8.89 + 2 = 10.89. The margin uses the sprite's unscaled width of 4, so a bank
        // scaled to 0.475 starts just as far out.
        const float edge = 1280.0f / 720.0f * 5 + 2;  // the view's half width plus half the bank
        const auto* fog = bank->GetComponent<KOTRIL_DungeonMapFog>();
        EXPECT_FLOAT_EQ(fog->pt1.x, c.fromRight ? edge : -edge);
        EXPECT_FLOAT_EQ(fog->pt2.x, c.fromRight ? -edge : edge);
        EXPECT_FLOAT_EQ(fog->pt1.y, c.y);
        EXPECT_FLOAT_EQ(fog->pt2.y, c.y);
        EXPECT_FLOAT_EQ(bank->transform.LocalScale().x, c.scale);
        EXPECT_FLOAT_EQ(bank->GetComponent<Sprite>()->color.a, c.alpha);
        const auto* move = bank->GetComponent<Util_TweenMove>();
        ASSERT_NE(move, nullptr);
        EXPECT_NEAR(move->_nodes.at(0)._timeTo, c.seconds, 1e-4f);
        // It is gone once across.
        Ref<GameObject> alive(bank);
        // The extra 0.1 s covers the frames between the end of the move and the object's removal.
        driver->RunFor(c.seconds + 0.1f);
        EXPECT_FALSE(alive);
    }
}

TEST_F(AmbientEffects, FogPuffsComeEveryIntervalAndFadeAway) {
    int made = 0;
    KOTRIL_DungeonFogManager* manager = nullptr;
    Boot([&] {
        manager = GameObject::Create("Fog")->AddComponent<KOTRIL_DungeonFogManager>();
        // The factory counts its calls, so made tells how many puffs were ever created, including
        // those already gone.
        manager->_template = Template("Puff", [&made](GameObject* parent) {
            ++made;
            auto* g = GameObject::Create("Puff", parent);
            g->AddComponent<Sprite>();
            g->AddComponent<KOTRIL_DungeonFog>();
            return g;
        });
    });
    driver->Step();
    EXPECT_EQ(made, 1);  // on the first frame
    driver->Step();      // the puff's own start
    GameObject* puff = driver->Find("Fog/Puff");
    ASSERT_NE(puff, nullptr);
    EXPECT_LE(std::abs(puff->transform.LocalPosition().y), 4);
    // Read now, because the puff and its component are destroyed once this time is over.
    const float life = puff->GetComponent<KOTRIL_DungeonFog>()->_life;
    EXPECT_GE(life, 0.5f);
    EXPECT_LE(life, 1);
    Ref<GameObject> first(puff);
    driver->RunFor(life + 0.1f);
    EXPECT_FALSE(first);
    driver->RunFor(10);
    // About 11 s have passed, so puffs came at 0, 2.5, 5, 7.5 and 10 s, and the sixth is not due
    // until 12.5 s.
    EXPECT_EQ(made, 5);  // every 2.5 s
    // A puff lives at most 1 s, well under the interval, so two never overlap.
    EXPECT_LE(manager->GetGameObject()->ChildCount(), 1u);
}

// A dragonfly: "Actor" flies a route of 10 units at 5 units a second and ends the flight.
Template Dragonfly() {
    return Template("Libellula", [](GameObject* parent) {
        auto* g = GameObject::Create("Libellula", parent);
        auto* state = g->AddComponent<KOTRIL_LibellulaState>();
        auto* actor = GameObject::Create("Actor", g);
        auto* path = actor->AddComponent<PathFollower>();
        path->waypoints = {{-5, 0, 0}, {5, 0, 0}};
        path->speed = 5;
        // The end of the path is reported to the state on the parent object, as the follower sits
        // on the child. The flight takes 10 / 5 = 2 s.
        path->OnFinished.Add(state, &KOTRIL_LibellulaState::Finished);
        return g;
    });
}

TEST_F(AmbientEffects, DragonfliesFlyOneAtATimeThreeToEightSecondsApart) {
    MazeInRoomPicture(4);
    KOTRIL_LibellulaManager* manager = nullptr;
    Boot([&manager] {
        manager = GameObject::Create("Dragonflies")->AddComponent<KOTRIL_LibellulaManager>();
        manager->_libellule = {Dragonfly()};
    });
    // Starting lastEnd at 0 makes the first wait count from the start of the scene.
    float now = 0, lastEnd = 0;
    int flights = 0;
    bool flying = false;
    const float step = driver->StepSeconds();
    while (now < 90) {
        driver->Step();
        now += step;
        const bool nowFlying = static_cast<bool>(manager->_libellula);
        if (nowFlying && !flying) {
            ++flights;
            // Start and end are noticed only at frame boundaries, hence two steps of tolerance on
            // both limits.
            EXPECT_GE(now - lastEnd, 3 - 2 * step) << "flight " << flights;
            EXPECT_LE(now - lastEnd, 8 + 2 * step) << "flight " << flights;
        }
        if (!nowFlying && flying) lastEnd = now;
        EXPECT_LE(manager->GetGameObject()->ChildCount(), 1u);
        flying = nowFlying;
    }
    // A wait of at most 8 s and a flight of about 2 s fit some nine times into 90 s, so six leaves
    // a margin.
    EXPECT_GE(flights, 6);
}

TEST_F(AmbientEffects, NoDragonflyInRoomsWhosePictureIndexIsAboveFour) {
    MazeInRoomPicture(5);
    KOTRIL_LibellulaManager* manager = nullptr;
    Boot([&manager] {
        manager = GameObject::Create("Dragonflies")->AddComponent<KOTRIL_LibellulaManager>();
        manager->_libellule = {Dragonfly()};
    });
    driver->RunFor(20);
    // The manager switches its whole object off instead of merely skipping flights.
    EXPECT_FALSE(manager->GetGameObject()->ActiveSelf());
    EXPECT_EQ(manager->GetGameObject()->ChildCount(), 0u);
}

TEST_F(AmbientEffects, LargerDragonfliesFlySlower) {
    // Of these sizes only 1.2 changes the speed, to 5 x 1.15 = 5.75; at 0.8, 1.0 and 1.4 the route
    // keeps its 5.
    struct Case {
        double size;
        float speed;
    } const cases[] = {{0.8, 5}, {1.0, 5}, {1.2, 5.75f}, {1.4, 5}};
    for (const Case& c : cases) {
        auto* script = new ScriptedRandom(3);
        // A draw of 0 gives the shortest wait, so at 3.1 s the dragonfly has just begun its 2 s
        // flight and can still be found.
        script->uniforms = {0};  // the first one after 3 s
        script->normals = {c.size};
        Random::SetSource(std::unique_ptr<RandomSource>(script));
        MazeInRoomPicture(0);
        Boot([] {
            auto* manager = GameObject::Create("Dragonflies")->AddComponent<KOTRIL_LibellulaManager>();
            manager->_libellule = {Dragonfly()};
        });
        driver->RunFor(3.1f);
        GameObject* actor = driver->Find("Dragonflies/Libellula/Actor");
        ASSERT_NE(actor, nullptr) << c.size;
        // Size and speed are both applied to the actor, not to the root object of the template.
        EXPECT_FLOAT_EQ(actor->transform.LocalScale().x, static_cast<float>(c.size));
        EXPECT_NEAR(actor->GetComponent<PathFollower>()->speed, c.speed, 1e-4f) << c.size;
    }
}

TEST_F(AmbientEffects, ATotemBlinksThenWaitsOneToEightSecondsAfterEachBlink) {
    GameObject* totem = nullptr;
    Boot([&totem] {
        totem = GameObject::Create("Totem");
        totem->AddComponent<Sprite>();
        totem->AddComponent<KOTRIL_DungeonTotemBlink>();
    });
    float now = 0, lastEnd = 0, darkest = 1;
    int blinks = 0;
    bool blinking = false;
    const float step = driver->StepSeconds();
    // Runs past 60 s if a blink is under way, so that the final colour is read at rest.
    while (now < 60 || blinking) {
        driver->Step();
        now += step;
        // The colour tween exists only during a blink, so its presence marks the start and its
        // removal the end.
        const bool nowBlinking = totem->GetComponent<Util_TweenColor>() != nullptr;
        if (nowBlinking && !blinking) {
            ++blinks;
            EXPECT_GE(now - lastEnd, 1 - 2 * step) << "blink " << blinks;
            EXPECT_LE(now - lastEnd, 8 + 2 * step) << "blink " << blinks;
        }
        if (!nowBlinking && blinking) lastEnd = now;
        darkest = std::min(darkest, totem->GetComponent<Sprite>()->color.r);
        blinking = nowBlinking;
    }
    EXPECT_GE(blinks, 5);
    // A blink darkens the sprite to half. The value is sampled once a frame and can miss the exact
    // low point, hence the tolerance.
    EXPECT_NEAR(darkest, 0.5f, 0.02f);
    EXPECT_EQ(totem->GetComponent<Sprite>()->color, Color::White());
}

TEST_F(AmbientEffects, TheBoardZoomFollowsTheBlurAsItClears) {
    GameObject* map = nullptr;
    KOTRIL_DungeonMapCamera* zoom = nullptr;
    Util_CameraBlur* blur = nullptr;
    Boot([&] {
        blur = GameObject::Create("Blur")->AddComponent<Util_CameraBlur>();
        map = GameObject::Create("Map");
        zoom = GameObject::Create("Zoom")->AddComponent<KOTRIL_DungeonMapCamera>();
        zoom->_objectToScale = Ref<GameObject>(map);
    });
    driver->Step();
    // The board stands at double size before the zoom is enabled.
    EXPECT_FLOAT_EQ(map->transform.LocalScale().x, 2);
    zoom->Enable();
    blur->FadeOut(1);
    // Each frame scales by the progress the blur had reached.
    for (float wanted : {0.0f, 0.5f, 1.0f}) {
        while (blur->Progress() < wanted - 1e-4f) driver->Step();
        // Taken before the step, because the zoom uses the progress reached by the previous frame.
        // At 0.5 the scale becomes 2 - 0.5 = 1.5, while z stays at 1.
        const float p = blur->Progress();
        driver->Step();
        EXPECT_NEAR(map->transform.LocalScale().x, 2 - p, 1e-4f) << wanted;
        EXPECT_FLOAT_EQ(map->transform.LocalScale().z, 1);
    }
    driver->Step(2);
    // Once the blur has cleared, the zoom turns itself off and leaves the board at its natural
    // size.
    EXPECT_FALSE(zoom->_enable);
    EXPECT_FLOAT_EQ(map->transform.LocalScale().x, 1);
}

TEST_F(AmbientEffects, ASpriteStaysBesideItsTextAsTheTextChanges) {
    TextMesh* text = nullptr;
    GameObject* icon = nullptr;
    Boot([&] {
        auto* label = GameObject::Create("Label");
        text = label->AddComponent<TextMesh>();
        text->text = "12";
        icon = GameObject::Create("Icon", label);
        // A depth other than 0 shows later that the anchor moves the sprite only sideways.
        icon->transform.SetLocalPosition(
            {icon->transform.LocalPosition().x, icon->transform.LocalPosition().y, -1});
        icon->AddComponent<Sprite>()->size = {1, 1};
        auto* anchor = icon->AddComponent<KOTRIL_DungeonAnchorSpriteToText>();
        anchor->type = KOTRIL_DungeonAnchorSpriteToText::Type::RIGHT;
        anchor->_adding = 0.25f;
    });
    driver->Step();
    const Camera& camera = *Camera::Main();
    const float shortText = text->MeasuredWidth(camera);
    // With a width of 0 the positions below would hold without following the text at all.
    ASSERT_GT(shortText, 0);
    // Half the text, half the 1-unit icon, then the added gap of 0.25.
    EXPECT_NEAR(icon->transform.LocalPosition().x, shortText / 2 + 0.5f + 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(icon->transform.LocalPosition().z, -1);
    text->text = "12345678";
    text->GetTransform().SetLocalScale(
        {2, text->GetTransform().LocalScale().y, text->GetTransform().LocalScale().z});
    driver->Step();
    // The label's x scale of 2 doubles the half width, so the full measured width stands here. The
    // icon's half and the gap are not scaled.
    EXPECT_NEAR(icon->transform.LocalPosition().x, text->MeasuredWidth(camera) + 0.5f + 0.25f, 1e-4f);
    icon->GetComponent<KOTRIL_DungeonAnchorSpriteToText>()->type =
        KOTRIL_DungeonAnchorSpriteToText::Type::LEFT;
    text->text = "1";
    driver->Step();
    // On the left the whole sum changes sign, gap included.
    EXPECT_NEAR(icon->transform.LocalPosition().x, -(text->MeasuredWidth(camera) + 0.5f + 0.25f), 1e-4f);
}

}  // namespace
