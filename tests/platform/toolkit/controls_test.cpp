/*
 * Drives a toggle, a progress bar and a scrollbar by touch and by code, and checks both the value
 * and what the scene shows for it. Each test builds its objects in the callback given to Boot and
 * afterwards finds them by path through the driver. Events are counted in local variables, whose
 * addresses are passed along when the listener is added.
 */
#include <gtest/gtest.h>

#include "platform/headless/headless_touch.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/scrollbar.h"
#include "platform/toolkit/toggle.h"
#include "toolkit_fixture.h"

namespace {

using Controls = ToolkitScene;

TEST_F(Controls, ToggleFlipsOnClickAndShowsItsState) {
    Boot([] {
        auto* item = ToolkitScene::MakeItem("Music", 0);
        auto* toggle = item->GetGameObject()->AddComponent<Toggle>();
        toggle->onObject = GameObject::Create("on", item->GetGameObject());
        toggle->offObject = GameObject::Create("off", item->GetGameObject());
    });
    auto* toggle = driver->Find("Music")->GetComponent<Toggle>();
    int changes = 0;
    toggle->OnToggle.Add(toggle, &changes, [&changes] { ++changes; });
    EXPECT_FALSE(driver->IsActive("Music/on"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Music"));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(driver->IsActive("Music/on"));
    EXPECT_FALSE(driver->IsActive("Music/off"));
    // The second argument turns the event off: the objects switch back, but the count stays at the
    // one change made by the tap.
    toggle->SetOn(false, false);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(driver->IsActive("Music/off"));
}

TEST_F(Controls, ProgressBarClampsAndClipsItsFill) {
    Boot([] {
        auto* bar = GameObject::Create("Bar")->AddComponent<ProgressBar>();
        auto* fill = GameObject::Create("fill", bar->GetGameObject())->AddComponent<Sprite>();
        fill->SetSprite("fill");
        bar->clippedFill = fill;
    });
    auto* bar = driver->Find("Bar")->GetComponent<ProgressBar>();
    std::vector<float> seen;
    bar->OnProgressChange.Add(bar, &seen, [&seen](float v) { seen.push_back(v); });
    bar->SetValue(0.25f);
    // Setting the same value again reports nothing, and 7 is cut to 1 before it is reported, so
    // three calls leave two entries.
    bar->SetValue(0.25f);
    bar->SetValue(7);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_FLOAT_EQ(driver->Find("Bar/fill")->GetComponent<Sprite>()->clip.x1, 1.0f);
}

TEST_F(Controls, DraggingTheScrollbarThumbMovesTheValue) {
    Boot([] {
        auto* bar = GameObject::Create("Scroll")->AddComponent<Scrollbar>();
        // The track is centred on the bar, so a vertical thumb sits at y = 2 - 4 * value: 2 for
        // value 0, 0 for value 0.5 and -2 for value 1.
        bar->trackLength = 4;
        bar->vertical = true;
        bar->thumb =
            ToolkitScene::MakeItem("thumb", 1, 0, 0, "Default", bar->GetGameObject())->GetGameObject();
        bar->thumb->transform.SetLocalScale({0.25f, 0.25f, 1});
    });
    auto* bar = driver->Find("Scroll")->GetComponent<Scrollbar>();
    int scrolls = 0;
    bar->OnScroll.Add(bar, &scrolls, [&scrolls] { ++scrolls; });
    EXPECT_FLOAT_EQ(driver->Find("Scroll/thumb")->transform.LocalPosition().y, 2);  // value 0 at the top
    Vector2 thumb;
    ASSERT_TRUE(HeadlessTouch::ScreenPointOf(*driver, "Scroll/thumb", thumb));
    // Down by 2 units (144 pixels, y down on screen): the middle of the track.
    HeadlessTouch::Drag(*driver, thumb, {thumb.x, thumb.y + 144}, 0.2f, 1);
    EXPECT_NEAR(bar->Value(), 0.5f, 0.01f);
    EXPECT_GT(scrolls, 0);
    EXPECT_NEAR(driver->Find("Scroll/thumb")->transform.LocalPosition().y, 0, 0.05f);
    const int before = scrolls;
    // Moves the thumb like a normal set, but without telling the listeners.
    bar->SetValueWithoutEvent(1);
    EXPECT_EQ(scrolls, before);
    EXPECT_FLOAT_EQ(driver->Find("Scroll/thumb")->transform.LocalPosition().y, -2);
}

}  // namespace
