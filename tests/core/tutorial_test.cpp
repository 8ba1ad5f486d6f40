// The tutorial overlay turned by taps, its music volume, and the first-run flag reset.
#include "core/tutorial.h"

#include <gtest/gtest.h>

#include "core/model/game_data.h"
#include "core/model/italian.h"
#include "core/reset_tutorial.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// Runs the tutorial overlay on a headless frame loop, where nothing moves unless a test steps the
// driver. The fixture builds the overlay and two short texts. The tests then feed it text ids,
// tap, step frames and read back the shown text, the hand and the finish event. The last test
// needs no overlay and runs outside the fixture.
class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        KOTRIL_GameData::OFFLINE = true;
        PlatformRuntime::Install();
        auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
        driver.Step(1);
        texts->Parse("@900;Ab\n@901;Cdè\n");
        overlay = GameObject::Create("Tutorial");
        auto* skin = GameObject::Create("Skin", overlay);
        text = GameObject::Create("Text", GameObject::Create("Content", skin))->AddComponent<TextMesh>();
        GameObject::Create("Hand", skin);
        tutorial = overlay->AddComponent<KOTRIL_Tutorial>();
        driver.Step(1);
    }
    // The mixer is static, so music started by one test would otherwise carry over into the next.
    void TearDown() override { AudioMixer::Reset(); }
    // Press and release fall in separate frames, so one tap advances the overlay by two frames.
    void Tap() {
        driver.Press({5, 5});
        driver.Step(1);
        driver.Release({5, 5});
        driver.Step(1);
    }
    // Steps until the hand shows, gathering each text shown.
    std::vector<std::string> TypeUntilHand() {
        // Keeps a text only when it differs from the last one kept, so frames spent waiting
        // between letters add nothing. The cap of 200 frames ends the loop if the hand stays
        // hidden.
        std::vector<std::string> shown;
        for (int i = 0; i < 200 && !tutorial->HandShown(); ++i) {
            if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
            driver.Step(1);
        }
        return shown;
    }
    HeadlessDriver driver;
    GameObject* overlay = nullptr;
    TextMesh* text = nullptr;
    KOTRIL_Tutorial* tutorial = nullptr;
};

// Shared by the tests, so each one that counts finishes sets it to zero first.
int g_finished = 0;
class Screen : public Component {
public:
    void Finished() { ++g_finished; }
};

}  // namespace

TEST_F(TutorialTest, PagesAreTypedCompletedAndTurnedByTaps) {
    g_finished = 0;
    auto* screen = GameObject::Create("Screen")->AddComponent<Screen>();
    tutorial->AddTexts({900, 901});
    tutorial->OnTutorialFinished.Add(screen, &Screen::Finished);
    EXPECT_FALSE(tutorial->HandShown());
    // "Ab" is in the list only because the full text stood for at least one frame before the hand
    // appeared.
    EXPECT_EQ(TypeUntilHand(), (std::vector<std::string>{"", "A", "Ab"}));
    EXPECT_EQ(tutorial->CurrentSfx(), "900");

    Tap();  // turns the page
    EXPECT_FALSE(tutorial->HandShown());
    driver.Step(4);
    EXPECT_EQ(tutorial->CurrentSfx(), "901");
    EXPECT_NE(text->text, "Cdè");
    Tap();  // completes it at the next typing step, accented letter and all
    driver.Step(4);
    // The è takes two bytes in UTF-8, so text cut by bytes could show a broken letter.
    EXPECT_EQ(text->text, "Cdè");
    TypeUntilHand();
    EXPECT_TRUE(tutorial->HandShown());
    EXPECT_EQ(text->text, "Cdè");
    EXPECT_EQ(g_finished, 0);
    Tap();
    driver.Step(2);
    EXPECT_EQ(g_finished, 1);
    EXPECT_FALSE(driver.Exists("Tutorial"));
}

TEST_F(TutorialTest, AnEmptyListFinishesOnTheNextFrame) {
    g_finished = 0;
    auto* screen = GameObject::Create("Screen")->AddComponent<Screen>();
    tutorial->AddTexts({});
    // The listener joins after the empty list is handed over and must still be called, so the
    // finish cannot be raised inside AddTexts.
    tutorial->OnTutorialFinished.Add(screen, &Screen::Finished);
    driver.Step(2);
    EXPECT_EQ(g_finished, 1);
    EXPECT_FALSE(driver.Exists("Tutorial"));
}

TEST_F(TutorialTest, ItalianLowersTheMusicAndGivesItBackEvenWhenDestroyedEarly) {
    GameObject::Create("Italian")->AddComponent<KOTRIL_ITALIAN>()->_isItalian = true;
    auto* audio = GameObject::Create("Audio")->AddComponent<Util_AudioManager>();
    audio->_sounds = Util_AudioManager::BuiltInSounds();
    driver.Step(1);
    Util_AudioManager::Play("MainMusic");
    Util_AudioManager::VolumeMusic(0.8f);
    tutorial->AddTexts({900});
    // No frame is stepped after AddTexts, so the drop from 0.8 to 0.3 has to be immediate.
    EXPECT_FLOAT_EQ(Util_AudioManager::CurrentVolumeMusic(), 0.3f);
    Object::Destroy(overlay);
    driver.Step(1);
    EXPECT_FLOAT_EQ(Util_AudioManager::CurrentVolumeMusic(), 0.8f);
}

TEST(ResetTutorial, ResetsEveryFlagAndTheDungeonFilesUnderThePlayersTag) {
    HeadlessDriver driver;
    PlayerPrefs::UseMemoryStore();
    for (const auto& key : KOTRIL_ResetTutorial::Keys()) PlayerPrefs::SetInt(key, 1);
    PlayerPrefs::SetString("0_dungeonarena_mission.bin", "x");
    PlayerPrefs::SetString("0_dungeonmap.bin", "x");
    EXPECT_EQ(KOTRIL_ResetTutorial::Keys().size(), 32u);
    auto* reset = GameObject::Create("Reset")->AddComponent<KOTRIL_ResetTutorial>();
    // Set after the component is added but before the first frame, which is when the reset reads
    // it.
    reset->_resetFiles = true;
    driver.Step(1);
    // The default of 7 tells a stored 0 from a key that was merely deleted.
    for (const auto& key : KOTRIL_ResetTutorial::Keys()) EXPECT_EQ(PlayerPrefs::GetInt(key, 7), 0) << key;
    EXPECT_FALSE(PlayerPrefs::HasKey("0_dungeonarena_mission.bin"));
    EXPECT_FALSE(PlayerPrefs::HasKey("0_dungeonmap.bin"));
}
