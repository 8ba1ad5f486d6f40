// The game from its first scene, offline and headless: a first start reaches the hall's first-run overlay,
// and the back key's question ends the run.
#include <gtest/gtest.h>

#include "app/boot_scenes.h"
#include "core/model/game_data.h"
#include "foundation/texts.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_touch.h"
#include "platform/storage/player_prefs.h"
#include "support/hall_support.h"

TEST(HallGame, FirstOfflineStartReadsTheOverlayLogsOnAndTheExitQuestionQuits) {
    ClassEvents::ResetAll();
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::DeleteAll();
    HallSupport::ResetHallStatics();
    HeadlessDriver driver([] { BootScenes::Register(true, false); });
    ASSERT_TRUE(driver.Boot("First"));
    auto hall = [] { return KOTRIL_MainMenuController::Instance().Get(); };
    ASSERT_TRUE(driver.RunUntil([&] { return hall() && hall()->_tutorial; }, 15));
    EXPECT_EQ(HallSupport::ReadOverlay(driver, *hall()),
              (std::vector<std::string>{Util_Texts::getText(3000), Util_Texts::getText(3001),
                                        Util_Texts::getText(3002), Util_Texts::getText(3003)}));
    ASSERT_TRUE(driver.RunUntil([] { return KOTRIL_GameData::Logon; }, 3));
    // The first logon of a run offers the daily reward: the first step pays, then the dialog closes.
    ASSERT_TRUE(
        driver.RunUntil([&] { return hall()->_dailyObject && hall()->_dailyObject->ActiveSelf(); }, 3));
    ASSERT_TRUE(HallSupport::CloseDaily(driver, *hall()));
    ASSERT_TRUE(driver.RunUntil([&] { return hall()->ButtonsEnabled(); }, 3));
    EXPECT_EQ(HallSupport::Dump(*hall()), "open=- bar=on pan=off state=kWaitDownloadCards logon=1 overlay=-");
    driver.Step();
    driver.Back();
    driver.Step(2);
    EXPECT_EQ(HallSupport::OpenBox(*hall()).text, Util_Texts::getText(20041));
    ASSERT_TRUE(HeadlessTouch::Tap(driver, "MainMenu/MessageExit/button"));
    EXPECT_TRUE(Engine::QuitRequested());
    EXPECT_EQ(SceneManager::CurrentScene(), "MainMenu");
    HallSupport::ResetHallStatics();
    ClassEvents::ResetAll();
    KOTRIL_GameData::OFFLINE = false;
    KOTRIL_GameData::Logon = false;
}
