/*
 * Steps the feeding cool-down store, the drink timer with its button, and the percentage label
 * through headless frames of half a second. The fixture gives each test a temporary data folder,
 * preferences held in memory and a cool-down length of 10 seconds. Stores pick up feeding.bin when
 * their component is added and write it when their object goes, so the restart test destroys one
 * store before it builds the next.
 */
#include "core/feeding.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/model/game_properties.h"
#include "core/player_feeding_timers.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "support/temp_dir.h"

namespace {

class Feeding : public ::testing::Test {
protected:
    void SetUp() override {
        DataFolder::SetRoot(dir.Path());
        PlayerPrefs::UseMemoryStore();
        driver = std::make_unique<HeadlessDriver>(nullptr, 0.5f);
        tuning = GameObject::Create("Tuning")->AddComponent<KOTRIL_GameProperties>();
        // With a length of 10, each second of frame time takes 0.1 off a cool-down that starts at
        // 1.
        tuning->ReadText("[CONFIG]\nFEEDING_TIMER_TO_ENABLE_CARD=10\n");
    }
    KOTRIL_Feeding* NewStore() { return GameObject::Create("Feeding")->AddComponent<KOTRIL_Feeding>(); }
    void WriteFile(const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir / "feeding.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Members are destroyed in reverse order, so the folder still exists while the driver is torn
    // down.
    ScopedTempDir dir{"feeding"};
    std::unique_ptr<HeadlessDriver> driver;
    KOTRIL_GameProperties* tuning = nullptr;
};

}  // namespace

TEST_F(Feeding, CoolDownsRunDownInFrameTime) {
    auto* store = NewStore();
    store->AddBread(7);
    EXPECT_FLOAT_EQ(store->GetBread(7), 1);
    // -1 means that no cool-down is running for this id, which keeps it apart from one that is
    // nearly over.
    EXPECT_FLOAT_EQ(store->GetWater(7), -1);
    driver->RunFor(4);
    EXPECT_NEAR(store->GetBread(7), 0.6f, 1e-5f);
    store->AddBread(7);  // a second entry; the older one answers
    EXPECT_NEAR(store->GetBread(7), 0.6f, 1e-5f);
    // At 10.5 s the first entry has expired, and the second, now 6.5 s old, answers with 1 - 0.65
    // = 0.35.
    driver->RunFor(6.5f);
    EXPECT_FLOAT_EQ(store->GetBread(7), 0.35f);
    driver->RunFor(4);
    EXPECT_FLOAT_EQ(store->GetBread(7), -1);
    EXPECT_TRUE(store->_itemsBread.empty());
}

TEST_F(Feeding, RunningCoolDownsSurviveARestartAndADuplicateNeverWrites) {
    auto* store = NewStore();
    store->AddBread(3);
    store->AddWater(4);
    driver->RunFor(2);
    Object::Destroy(store->GetGameObject());
    // Destroy only marks the object; the frame must run before the file can be expected on disk.
    driver->Step(1);
    ASSERT_TRUE(std::filesystem::exists(dir / "feeding.bin"));
    const auto written = std::filesystem::last_write_time(dir / "feeding.bin");

    auto* again = NewStore();
    // Two of ten seconds had passed, so 1 - 0.2 = 0.8 is restored, with no frame stepped since the
    // component was added.
    EXPECT_NEAR(again->GetBread(3), 0.8f, 1e-5f);
    EXPECT_NEAR(again->GetWater(4), 0.8f, 1e-5f);
    GameObject* duplicate = GameObject::Create("Feeding2");
    // The Ref turns false when its object is destroyed, where the raw pointer would be left
    // dangling.
    Ref<GameObject> alive(duplicate);
    duplicate->AddComponent<KOTRIL_Feeding>();
    driver->Step(1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(KOTRIL_Feeding::Instance().Get(), again);
    EXPECT_EQ(std::filesystem::last_write_time(dir / "feeding.bin"), written);
}

TEST_F(Feeding, DamagedFilesStartEmptyWithALogLine) {
    const auto good = KOTRIL_FeedingFile::Encode({{{1, 5}}, {}});
    auto cut = good;
    // The full encoding is 4 + 8 + 4 = 16 bytes, so six bytes end inside the first entry.
    cut.resize(6);
    for (const auto& bytes : {cut, std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x40, 1, 2, 3, 4}}) {
        WriteFile(bytes);
        LogCapture log;
        auto* store = NewStore();
        EXPECT_TRUE(store->_itemsBread.empty());
        EXPECT_TRUE(store->_itemsWater.empty());
        EXPECT_TRUE(log.Contains("feeding.bin"));
        // The store must be gone at once, or the next round's store would count as a duplicate.
        Object::DestroyImmediate(store->GetGameObject());
    }
}

TEST_F(Feeding, DrinkTimerResumesFillsItsButtonAndResets) {
    // Has to be stored before the timer starts: one 0.5 s frame then takes 4.5 to 5, which is half
    // of 10 and half of the image.
    PlayerPrefs::SetFloat("_counterToAlimentation_bere", 4.5f);
    GameObject* button = GameObject::Create("Drink");
    button->AddComponent<KOTRIL_PlayerTimerToAlimentationBere>();
    auto* image = button->AddComponent<Sprite>();
    auto* touch = button->AddComponent<TouchItem>();
    button->AddComponent<KOTRIL_ButtonAlimentazioneBere>();
    driver->Step(1);
    EXPECT_FLOAT_EQ(KOTRIL_PlayerTimerToAlimentationBere::_counterToAlimentation, 5);
    EXPECT_FLOAT_EQ(image->clip.x1, 0.5f);
    EXPECT_FALSE(touch->Enabled());
    driver->RunFor(5);
    EXPECT_FLOAT_EQ(KOTRIL_PlayerTimerToAlimentationBere::_rapTimerToAlimentation, 1);
    EXPECT_TRUE(touch->Enabled());
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("_counterToAlimentation_bere", 0), 10);
    // The eating timer keeps its own counter, which the drinking timer must not move.
    EXPECT_FLOAT_EQ(KOTRIL_PlayerTimerToAlimentationMangiare::_counterToAlimentation, 0);
    KOTRIL_PlayerTimerToAlimentationBere::ResetTimers();
    driver->Step(1);
    EXPECT_FALSE(touch->Enabled());
}

TEST_F(Feeding, PercentageLabelShowsTheBarTruncated) {
    GameObject* barObject = GameObject::Create("Bar");
    auto* bar = barObject->AddComponent<ProgressBar>();
    GameObject* label = GameObject::Create("Label", barObject);
    auto* text = label->AddComponent<TextMesh>();
    label->AddComponent<KOTRIL_ProgressFeeding>();
    // 45.6 is cut to 45; rounding would show 46%.
    bar->SetValue(0.456f);
    driver->Step(1);
    EXPECT_EQ(text->Text(), "45%");
    EXPECT_TRUE(text->Enabled());
    bar->SetValue(0);
    driver->Step(1);
    EXPECT_FALSE(text->Enabled());
}
