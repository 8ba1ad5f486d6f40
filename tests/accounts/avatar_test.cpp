/*
 * A small test stage with the figures Ada, Bruno and Cleo and a dungeon figure, Totem, is booted
 * in a headless driver and played by pointer, touch and direct calls. SetUp subscribes to the
 * class-wide avatar events and appends each to a list of strings, so tests can compare both what
 * was reported and in which order. Selection is read back from the figures' visible state, not
 * from a flag. Where chance matters, a scripted random source replaces the seeded one, and
 * Random::Seed puts ordinary draws back afterwards.
 */
#include "accounts/avatar.h"

#include <gtest/gtest.h>

#include "accounts/avatar_skins.h"
#include "accounts/avatar_templates.h"
#include "accounts/avatar_test_scenes.h"
#include "core/model/game_data.h"
#include "foundation/texts.h"
#include "platform/engine/event.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/formats/resources.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_touch.h"
#include "platform/input/input.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"

namespace {

class Stage : public ::testing::Test {
protected:
    // Events, input and touch state are shared by the whole process, so they are cleared before
    // the scene boots. The seed is also set before the boot, so that anything drawn while the
    // scene starts is repeatable.
    void SetUp() override {
        ClassEvents::ResetAll();
        Input::Reset();
        TouchManager::Reset();
        Random::Seed(3);
        driver = std::make_unique<HeadlessDriver>([] { AvatarTestScenes::Register(); });
        ASSERT_TRUE(driver->Boot("TestStage"));
        driver->Step(2);
        KOTRIL_Avatar::OnAvatarPressed.Add(
            nullptr, this, [this](KOTRIL_Avatar* a) { events.push_back("pressed " + a->Data()->_name); });
        KOTRIL_Avatar::OnAvatarPressedError.Add(nullptr, this, [this] { events.push_back("error"); });
        KOTRIL_Avatar::OnAvatarBaloonShowed.Add(nullptr, this, [this] { events.push_back("baloon"); });
    }
    void TearDown() override {
        // The driver goes before the display and the events, so the scene is gone by the time they
        // are. The last reset drops the listeners, which hold a pointer to this fixture.
        driver.reset();
        PlatformRuntime::CloseDisplay();  // the screenshot's fonts go with it
        ClassEvents::ResetAll();
    }
    KOTRIL_Avatar* Figure(const char* name) {
        return driver->Find(std::string("Stage/") + name)->GetComponent<KOTRIL_Avatar>();
    }
    // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. If the
    // lookup fails, the test carries on with whatever point it has.
    Vector2 PointOf(const char* name) {
        Vector2 p;
        EXPECT_TRUE(HeadlessTouch::ScreenPointOf(*driver, std::string("Stage/") + name, p));
        return p;
    }
    // Which figures are selected, as "Ada Bruno" (challenge button shown, arrow hidden, scale 0.9).
    std::string Selected() {
        std::string out;
        for (const char* n : {"Ada", "Bruno", "Cleo"}) {
            auto* f = Figure(n);
            const bool on = f->_challengeButton->ActiveSelf();
            // The arrow is the first child under the selector and must always be the opposite of
            // the challenge button. A half-switched figure therefore fails here, whichever test
            // asked.
            EXPECT_EQ(on, !f->selector->GetGameObject()->GetChild(0)->ActiveSelf()) << n;
            // Compares the size without its sign, because a mirrored figure has a negative x
            // scale.
            EXPECT_FLOAT_EQ(std::abs(f->GetTransform().LocalScale().x), on ? 0.9f : 0.8f) << n;
            if (on) out += std::string(out.empty() ? "" : " ") + n;
        }
        return out;
    }
    std::unique_ptr<HeadlessDriver> driver;
    std::vector<std::string> events;
};

TEST_F(Stage, ShowsThreeFiguresAndATotem) {
    EXPECT_EQ(Figure("Ada")->_name->Text(), "Ada");
    // The level is drawn by the first child of the level object, not by the object itself.
    EXPECT_EQ(Figure("Bruno")->_level->GetGameObject()->GetChild(0)->GetComponent<TextMesh>()->Text(), "7");
    EXPECT_TRUE(driver->IsActive("Stage/Cleo/skin"));
    EXPECT_FALSE(driver->IsActive("Stage/Totem/skin"));
    EXPECT_TRUE(driver->IsActive("Stage/Totem/Totems/totem3"));
    EXPECT_EQ(Selected(), "");
    const std::filesystem::path shot = std::filesystem::temp_directory_path() / "kotril-stage-test.png";
    EXPECT_TRUE(HeadlessTouch::Screenshot(shot));
    // The size check catches an image file that was created but left practically empty.
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    std::filesystem::remove(shot);
}

TEST_F(Stage, BarsFollowThePlayersStrength) {
    // Without a collection the player's strength is -1, so a record of experience e gives d = e + 1.
    struct Case {
        // The record's experience minus the player's strength.
        int d;
        // The values the random source hands out, in the order Power, Attack, Defence. An empty
        // list means that no draw may happen.
        std::vector<double> draws;
        std::vector<std::string> bars;
    };
    // The expected bars fit 5 plus an offset drawn between 0 and d, cut toward zero and kept
    // within 1 to 10. For d = 12 the draws give offsets 0, 3 and 11, hence 5, 8 and 10. For d =
    // -10 they start from the low end, with offsets -10, -2 and 0, hence 1, 3 and 5. With d = 1 a
    // draw of 0.9 still adds nothing.
    const std::vector<Case> cases = {
        {0, {}, {"Power_5", "Attack_5", "Defence_5"}},
        {1, {0.9, 0.9, 0.9}, {"Power_5", "Attack_5", "Defence_5"}},
        {12, {0.0, 0.25, 0.99}, {"Power_5", "Attack_8", "Defence_10"}},
        {-10, {0.0, 0.75, 0.99}, {"Power_1", "Attack_3", "Defence_5"}},
    };
    auto* figure = Figure("Ada");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        auto scripted = std::make_unique<ScriptedRandom>();
        scripted->uniforms.assign(c.draws.begin(), c.draws.end());
        scripted->uniforms.push_back(0.5);  // a sentinel: no more draws than bars
        // Ownership moves to Random on the next line. This plain pointer is for counting leftovers
        // and is good only until the source is replaced.
        ScriptedRandom* script = scripted.get();
        Random::SetSource(std::move(scripted));
        // Works on a copy, so the figure's current record is not altered in place.
        auto record = std::make_shared<KOTRIL_ServerProtocol::AVATAR>(*figure->Data());
        // Undoes the player's strength of -1: for d = 12 the experience is 11, and 11 - (-1) = 12.
        record->_exp = c.d - 1;
        figure->SetData(record);
        ASSERT_EQ(figure->values.size(), 3u);
        std::vector<std::string> shown;
        for (auto& v : figure->values) shown.push_back(v->spriteName);
        EXPECT_EQ(shown, c.bars);
        // Only the sentinel may remain. Fewer values would mean an extra draw, more would mean
        // that a bar went without one.
        EXPECT_EQ(script->uniforms.size(), 1u);
    }
    // A figure without "Values" draws nothing.
    auto scripted = std::make_unique<ScriptedRandom>();
    scripted->uniforms = {0.5};
    ScriptedRandom* script = scripted.get();
    Random::SetSource(std::move(scripted));
    auto* bare = GameObject::Create("Bare")->AddComponent<KOTRIL_Avatar>();
    bare->SetData(Figure("Ada")->Data());
    EXPECT_TRUE(bare->values.empty());
    EXPECT_EQ(script->uniforms.size(), 1u);
    // Replaces the one-value script, which would otherwise stay in place for whatever draws next.
    Random::Seed(3);
}

TEST_F(Stage, DungeonOpponentShowsItsTotemOrGraphic) {
    struct Case {
        const char* what;
        int type, gfx;
        bool defeat, emptyList;
        std::string shown;
        std::size_t warnings;
    };
    // Defeat changes a totem to totem0 but leaves a graphic as it is. A graphic index past the
    // list falls back to dungeon0 with two warnings. With an empty list there is nothing to fall
    // back on, so the warnings come alone. An index of -1 means no graphic and is silent, as is a
    // totem type that has no object.
    const std::vector<Case> cases = {
        {"flying totem", 4, -1, false, false, "totem4", 0},
        {"defeated totem", 2, -1, true, false, "totem0", 0},
        {"defeated, no totem", 0, 1, true, false, "dungeon1", 0},
        {"graphic past the list", 0, 18, false, false, "dungeon0", 2},
        {"no graphic", 0, -1, false, false, "", 0},
        {"unknown totem", 7, -1, false, false, "", 0},
        {"empty list", 0, 2, false, true, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* g = Instantiate(KOTRIL_AvatarTemplates::StageFigure(true));
        auto* figure = g->GetComponent<KOTRIL_Avatar>();
        // Emptied before the data arrives, since SetDataDungeon is what looks the graphic up.
        if (c.emptyList) figure->_dungeons.clear();
        auto opponent = std::make_shared<KOTRIL_DungeonMapNode::Avatar>();
        // Type 0 stands for "not a totem" in these rows. Type 7 is still flagged as one, which is
        // how the unknown-totem row avoids the graphics.
        opponent->_isTotem = c.type != 0;
        opponent->_totemType = c.type;
        opponent->_dungeonGfxID = c.gfx;
        opponent->_defeat = c.defeat;
        // Made after the figure is built, so only warnings from SetDataDungeon are counted, from
        // zero in each row.
        LogCapture log;
        figure->SetDataDungeon(opponent);
        std::string shown;
        // Gathers active children from both holders into one string, so a totem and a graphic
        // showing together would fail the comparison.
        for (GameObject* holder : {g->Find("Totems"), g->Find("Dungeons")})
            for (GameObject* child : holder->Children())
                if (child->ActiveSelf()) shown += (shown.empty() ? "" : " ") + child->Name();
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(g->Find("skin")->ActiveSelf());
        EXPECT_FALSE(g->Find("DungeonsShadow")->ActiveSelf());
        EXPECT_EQ(log.Count(LogLevel::kWarning), c.warnings);
        if (c.warnings) {
            EXPECT_TRUE(log.Contains("_dataDungeon._dungeonGfxID = " + std::to_string(c.gfx)));
        }
        Object::Destroy(g);
    }
    // A figure with no record at all stays quiet.
    auto* bare = Instantiate(KOTRIL_AvatarTemplates::StageFigure());
    bare->GetComponent<KOTRIL_Avatar>()->SetDataDungeon(nullptr);
    bare->GetComponent<KOTRIL_Avatar>()->SetData(nullptr);
    // Runs two frames so that per-frame code also meets the missing record.
    driver->Step(2);
}

TEST_F(Stage, PressesByPointerAndByTouch) {
    const Vector2 empty{20, 20};
    struct Case {
        const char* what;
        // Finger 0 is the pointer; the touch rows use finger 1.
        int finger;
        // Press and release points are separate so that a row can drag off the figure. A row with
        // two pairs makes two presses in quick succession.
        std::vector<std::pair<Vector2, Vector2>> taps;  // press point, release point
        int holdFrames;
        bool dialog;
        std::string selected;
        std::vector<std::string> events;
    };
    const Vector2 ada = PointOf("Ada"), bruno = PointOf("Bruno");
    // A pointer tap selects at once, while a touch first marks the figure and needs a second touch
    // to select it. Letting go over empty space reports an error, but letting go over another
    // figure does nothing at all, neither selecting nor reporting.
    const std::vector<Case> cases = {
        {"one tap by pointer", 0, {{ada, ada}}, 1, false, "Ada", {}},
        {"one touch marks, the second presses", 1, {{ada, ada}}, 1, false, "", {}},
        {"two touches", 1, {{ada, ada}, {ada, ada}}, 1, false, "Ada", {}},
        {"held over a second", 0, {{ada, ada}}, 70, false, "", {}},
        {"released on empty space", 0, {{ada, empty}}, 1, false, "", {"error"}},
        {"released on another figure", 0, {{ada, bruno}}, 1, false, "", {}},
        {"under an open dialog", 0, {{ada, ada}}, 1, true, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the selection left by the row before. The events are cleared afterwards, so
        // nothing raised by this clean-up counts.
        for (const char* n : {"Ada", "Bruno", "Cleo"}) Figure(n)->OnSelectorUnpressed();
        events.clear();
        GameObject* dialog = nullptr;
        if (c.dialog) {
            dialog = GameObject::Create("Dialog");
            // Places the box in front of the figures. Together with its 30 by 20 collider and
            // touch item it takes the press that would otherwise reach Ada.
            dialog->transform.SetLocalPosition({0, 0, -2});
            auto* s = dialog->AddComponent<Sprite>();
            s->SetSprite("Dialog", "box");
            s->size = {30, 20};
            s->sortingOrder = 200;
            dialog->AddComponent<BoxCollider>()->size = {30, 20, 0};
            dialog->AddComponent<TouchItem>();
        }
        driver->Step(80);  // any earlier mark lapses
        for (const auto& [from, to] : c.taps) {
            driver->Press(from, c.finger);
            driver->Step(c.holdFrames);
            driver->Release(to, c.finger);
            driver->Step(2);
        }
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(events, c.events);
        if (dialog) Object::Destroy(dialog);
    }
}

TEST_F(Stage, OneSelectionAtATimeAndTheChallengeButton) {
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Stage/Ada"));
    EXPECT_EQ(Selected(), "Ada");
    // Lets the last press lapse, so the next tap counts as a new one.
    driver->Step(80);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Stage/Cleo"));
    EXPECT_EQ(Selected(), "Cleo");
    driver->Step(80);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Stage/Cleo/ChallengeButton"));
    // Selecting Ada and then Cleo reported nothing. Only the challenge button sends the press,
    // with the record of the figure it belongs to.
    EXPECT_EQ(events, (std::vector<std::string>{"pressed Cleo"}));
    EXPECT_EQ(Selected(), "Cleo");

    // A dungeon figure reports the tap at once.
    events.clear();
    driver->Step(80);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Stage/Totem"));
    EXPECT_EQ(events, (std::vector<std::string>{"pressed Totem"}));
}

TEST_F(Stage, TheChallengeButtonSaysSoInThePlayersLanguage) {
    // Raised only for the frame in which the texts component starts, then lowered again. The flag
    // is global, so leaving it set would reach later tests.
    KOTRIL_GameData::OFFLINE = true;
    auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
    driver->Step(1);
    KOTRIL_GameData::OFFLINE = false;
    for (const auto& [table, caption] : {std::pair{"texts/en.txt", "Challenge"}, {"texts/it.txt", "Sfida"}}) {
        SCOPED_TRACE(table);
        // A table that cannot be loaded becomes empty text, so the caption check fails instead of
        // the load crashing.
        texts->Parse(Resources::LoadText(table).value_or(""));
        // A new figure is built after each table is parsed, so each caption is read from a figure
        // that started with that language.
        GameObject* figure = Instantiate(KOTRIL_AvatarTemplates::StageFigure(false), nullptr);
        auto* text = figure->Find("ChallengeButton/Text")->GetComponent<TextMesh>();
        EXPECT_EQ(text->Text(), caption);
        // Drawn over the button, which then shows no emblem under it.
        EXPECT_GT(text->sortingOrder, figure->Find("ChallengeButton")->GetComponent<Sprite>()->sortingOrder);
    }
}

TEST_F(Stage, BalloonShowsForTwoSecondsTheRightWayRound) {
    // Flipped before the balloon appears, so that its text has to be turned back to stay readable.
    Figure("Cleo")->GetComponent<KOTRIL_AvatarSkins>()->Flip();
    Figure("Bruno")->ShowBaloon("Hello");
    Figure("Cleo")->ShowBaloon("Ciao");
    // A dungeon figure ignores the call: no balloon is shown, and the final list holds two events,
    // not three.
    Figure("Totem")->ShowBaloon("never");
    driver->Step(1);
    for (const char* n : {"Bruno", "Cleo"}) {
        SCOPED_TRACE(n);
        GameObject* text = driver->Find(std::string("Stage/") + n + "/Baloon/text");
        ASSERT_TRUE(driver->IsActive(std::string("Stage/") + n + "/Baloon/text"));
        const bool mirrored = std::string(n) == "Cleo";
        EXPECT_EQ(text->GetComponent<TextMesh>()->Text(), mirrored ? "Ciao" : "Hello");
        EXPECT_EQ(text->transform.LocalScale().x, mirrored ? -1.f : 1.f);
        // Mirrored twice over is the right way round on screen.
        EXPECT_GT(text->transform.LossyScale().x, 0);
    }
    EXPECT_FALSE(driver->IsActive("Stage/Totem/Baloon"));
    // One frame plus 1.9 seconds falls just short of the two-second limit, and the further 0.2
    // goes past it. The empty event list in between shows that the report comes when a balloon
    // closes, not when it opens.
    driver->RunFor(1.9f);
    EXPECT_TRUE(driver->IsActive("Stage/Bruno/Baloon"));
    EXPECT_TRUE(events.empty());
    driver->RunFor(0.2f);
    EXPECT_FALSE(driver->IsActive("Stage/Bruno/Baloon"));
    EXPECT_EQ(events, (std::vector<std::string>{"baloon", "baloon"}));
}

TEST_F(Stage, WalksToItsLocatorOneUnitAFrame) {
    auto* spot = GameObject::Create("Spot");
    spot->transform.SetLocalPosition({10, 0, 0});
    auto* figure = Figure("Ada");
    const float startX = figure->GetTransform().Position().x;
    figure->SetLocation(spot, false);
    // The new parent is set at once, but the world position has to stay put, or the figure would
    // jump before it starts to walk.
    EXPECT_EQ(figure->GetGameObject()->Parent(), spot);
    EXPECT_FLOAT_EQ(figure->GetTransform().Position().x, startX);
    driver->Step(1);
    // Adding one assumes that Ada starts to the left of the spot, at least one unit away.
    EXPECT_NEAR(figure->GetTransform().Position().x, startX + 1, 1e-4);
    // More frames than the walk needs: the figure must stop at 10 and not run past it.
    driver->Step(30);
    EXPECT_NEAR(figure->GetTransform().Position().x, 10, 1e-4);
}

}  // namespace
