// The small components of the hall's templates: the battle button and the crystal box offline and online,
// the pulsing button, and the practice-or-play chooser.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "foundation/tween_scale.h"
#include "hall/button_battle.h"
#include "hall/hall_panels.h"
#include "hall/main_menu_animation_button.h"
#include "hall/main_menu_pratica_and_gioca.h"
#include "platform/engine/random.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/toolkit/touch_manager.h"

namespace {

// Gives each test a driver and a camera. The touch manager, the offline flag and the random source
// are shared by the whole program, so they are put back afterwards and do not leak into the next
// test.
class SmallHallPanels : public ::testing::Test {
protected:
    void SetUp() override {
        TouchManager::Reset();
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>();
    }
    void TearDown() override {
        KOTRIL_GameData::OFFLINE = false;
        Random::SetSource(nullptr);
        TouchManager::Reset();
    }
    HeadlessDriver driver;
};

TEST_F(SmallHallPanels, OfflineTheBattleButtonIsHiddenAndTheCrystalBoxHasNoOk) {
    for (bool offline : {true, false}) {
        // Set before the objects are made, so their first frame already sees the right mode.
        KOTRIL_GameData::OFFLINE = offline;
        auto* battle = GameObject::Create("Battle");
        battle->AddComponent<KOTRIL_ButtonBattle>();
        GameObject* box = Instantiate(HallPanels::MessageBoxCrystal());
        box->SetActive(true);
        driver.Step();
        EXPECT_EQ(battle->ActiveSelf(), !offline) << offline;
        EXPECT_EQ(box->Find("Content/buttonOK")->ActiveSelf(), !offline) << offline;
        // Offline only the OK button goes; the box's content has to stay visible.
        EXPECT_TRUE(box->Find("Content")->ActiveSelf());
    }
}

TEST_F(SmallHallPanels, APulseFlattensZToOneAndGivesTheScaleBack) {
    auto random = std::make_unique<ScriptedRandom>();
    random->uniforms = {0.0, 1.0};  // the first delay 3 s, the next 6 s
    // Installed before the component is added, so that its first delay is drawn from the script.
    Random::SetSource(std::move(random));
    auto* button = GameObject::Create("Button");
    // A z other than 1 makes both the flattening and the restoring visible.
    button->transform.SetLocalScale({1, 1, 3});
    auto* pulse = button->AddComponent<KOTRIL_MainMenuAnimationButton>();
    driver.Step();
    // One frame of tolerance, as the countdown may already have begun in the step above.
    EXPECT_NEAR(pulse->_timeToAnimation, 3.0f, driver.StepSeconds());
    // Just short of the 3 s delay, so the scale must still be untouched.
    driver.RunFor(2.9f);
    EXPECT_FLOAT_EQ(button->transform.LocalScale().z, 3);
    // The tween component exists only while a pulse runs, so its appearance marks the start and
    // its absence the end.
    ASSERT_TRUE(driver.RunUntil([button] { return button->GetComponent<Util_TweenScale>(); }, 0.5f));
    // It grows to (1.05, 1.05, 1) and settles back.
    float lowestZ = 3, widest = 1;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            // Sampled while waiting, because the extremes last too briefly to be checked
            // afterwards. The starting values 3 and 1 are those at rest, so a pulse that changed
            // nothing would fail below.
            lowestZ = std::min(lowestZ, button->transform.LocalScale().z);
            widest = std::max(widest, button->transform.LocalScale().x);
            return !button->GetComponent<Util_TweenScale>();
        },
        1));
    EXPECT_FLOAT_EQ(lowestZ, 1);
    EXPECT_FLOAT_EQ(widest, 1.05f);
    driver.Step();
    const Vector3 s = button->transform.LocalScale();
    EXPECT_FLOAT_EQ(s.x, 1);
    EXPECT_FLOAT_EQ(s.y, 1);
    EXPECT_FLOAT_EQ(s.z, 3);
    // The second scripted draw gives 6 s; two frames are allowed for countdown since the tween
    // ended.
    EXPECT_NEAR(pulse->_timeToAnimation, 6.0f, 2 * driver.StepSeconds());
}

TEST_F(SmallHallPanels, TheChoosersButtonsRaiseTheirChoice) {
    GameObject* g = Instantiate(HallPanels::PraticaAndGioca());
    g->SetActive(true);
    auto* chooser = g->GetComponent<KOTRIL_MainMenuPraticaAndGioca>();
    std::string heard;
    int key = 0;
    chooser->OnPratica.Add(nullptr, &key, [&] { heard += "pratica "; });
    chooser->OnGioca.Add(nullptr, &key, [&] { heard += "gioca "; });
    driver.Step();
    ASSERT_TRUE(HeadlessTouch::Tap(driver, "MainMenuPraticaAndGioca/Pratica"));
    // The same chooser must still take a tap after its first choice.
    ASSERT_TRUE(HeadlessTouch::Tap(driver, "MainMenuPraticaAndGioca/Gioca"));
    // One string collects both events, so a swapped, missing or repeated one changes the text.
    EXPECT_EQ(heard, "pratica gioca ");
}

}  // namespace
