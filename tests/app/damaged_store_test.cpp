// A damaged stored account or deck, offline: each screen that starts from them tells the player in its
// box, goes no further, and leaves the stored value as it is.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/scene_table.h"
#include "core/model/game_data.h"
#include "foundation/controller.h"
#include "foundation/texts.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/input/input.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/touch_manager.h"
#include "support/hall_support.h"
#include "support/temp_dir.h"

namespace {

// Runs on a temporary data folder and an in-memory preference store, so that the player's own
// files stay out of the test. The previous root is restored in TearDown, before the temporary
// folder member is destroyed.
class DamagedStore : public ::testing::Test {
protected:
    void SetUp() override {
        _oldRoot = DataFolder::Root();
        DataFolder::SetRoot(_data.Path());
        Reset();
        SetCurrentOptions(AppOptions{});
    }
    void TearDown() override {
        Reset();
        KOTRIL_GameData::OFFLINE = false;
        DataFolder::SetRoot(_oldRoot);
    }
    // Used around the test and again before each row, because these statics survive the end of a
    // driver.
    static void Reset() {
        PlayerPrefs::UseMemoryStore();
        ClassEvents::ResetAll();
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::userDeck.clear();
        KOTRIL_GameData::Logon = false;
        HallSupport::ResetHallStatics();
        Input::Reset();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
    }
    ScopedTempDir _data{"damaged-store"};
    std::filesystem::path _oldRoot;
};

// The rows mix text that is not XML, an unclosed document and a well-formed but empty one. The
// expected message depends on the scene as well as the key: a bad user_info reads differently in
// TestDeck and TestMatch.
TEST_F(DamagedStore, EachScreenShowsItsBoxAndKeepsTheStoredValue) {
    const std::string deckError = "Error (__deckLoad)! Contact server administrator!";
    const struct {
        const char* scene;
        const char* key;
        const char* value;
        std::string text;
        const char* never;  // the scene the run must not reach
    } cases[] = {
        {"TestDeck", "user_deck", "<not xml", deckError, "MainMenuDeckManagement"},
        {"TestDeck", "user_deck", "<result/>", deckError, "MainMenuDeckManagement"},
        {"TestDeck", "user_info", "<result/>", "Wrong name or password.", "MainMenuDeckManagement"},
        {"TestMatch", "user_deck", "<result><deck/>", deckError, "Game"},
        {"TestMatch", "user_info", "<not xml", "Error login", "Game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.key + "=" + c.value);
        Reset();
        // Written after Reset(), which switches the preference store, and before the boot, so that
        // the scene starts from the damaged value.
        PlayerPrefs::SetString(c.key, c.value);
        PlayerPrefs::Save();
        auto driver = std::make_unique<HeadlessDriver>([] { RegisterScenes(); });
        ASSERT_TRUE(driver->Boot(c.scene));
        const bool shown = driver->RunUntil([] { return !HallSupport::AllBoxes().empty(); }, 15);
        ASSERT_TRUE(shown);
        const auto boxes = HallSupport::AllBoxes();
        // Exactly one box is required; the fatal check also guards the indexing below.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, Util_Texts::getText(20017));
        EXPECT_EQ(boxes[0].text, c.text);
        // Runs 300 more frames after the box appears, so that a delayed move to the next scene
        // would show. The history is searched rather than the current scene, which also catches a
        // scene merely passed through.
        driver->Step(60 * 5);
        for (const std::string& scene : SceneManager::History()) EXPECT_NE(scene, c.never);
        EXPECT_EQ(PlayerPrefs::GetString(c.key), c.value);
        // The driver is destroyed before the next row resets the statics its objects use.
        driver.reset();
    }
}

}  // namespace
