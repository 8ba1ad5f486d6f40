// "TestMatch": the developer scene logs the offline player on, chooses the cards and starts the match.
#include "battle/match_test_scene.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/boot_scenes.h"
#include "battle/game_arcade.h"
#include "battle/game_scene.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "platform/engine/event.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"
#include "test_match_support.h"

namespace {

// Begin and End bracket each test because the game data, event lists and preferences are static
// and would carry over into the next one.
class MatchTestScene : public ::testing::Test {
protected:
    void SetUp() override { TestMatchSupport::Begin(); }
    void TearDown() override { TestMatchSupport::End(); }
};

TEST_F(MatchTestScene, StartsAnOfflineMatchWithFiveAnimalsAndTheExtrasAsked) {
    for (const char* extras : {"", "2", "9"}) {
        SCOPED_TRACE(extras);
        setenv("KOTRIL_TEST_MATCH_EXTRAS", extras, 1);
        HeadlessDriver driver(TestMatchSupport::RegisterScenes);
        ASSERT_TRUE(driver.Boot(KOTRIL_MatchTestScene::kSceneName));
        ASSERT_TRUE(driver.RunUntil([] { return SceneManager::CurrentScene() == "Game"; }, 10));
        KOTRIL_GameData* game = KOTRIL_GameData::Instance();
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(KOTRIL_GameData::Logon);
        EXPECT_EQ(game->MatchId(), -1);
        EXPECT_EQ(game->IdPlayerRemote(), 101);
        // Five animals, then specials and black cards of the stored deck, at most four.
        const std::string& chosen = game->MatchCardsId();
        // The ids are joined by '@', so there is one more id than separators: extras "2" gives 7
        // ids with 6 separators, and "9" is cut to 4, giving 9 ids.
        const auto ids = std::count(chosen.begin(), chosen.end(), '@') + 1;
        EXPECT_EQ(ids, 5 + std::min(4, std::atoi(extras))) << chosen;
        auto& deck = game->Player()->Deck();
        std::size_t start = 0;
        for (int i = 0; i < ids; ++i) {
            const std::size_t end = chosen.find('@', start);
            // For the last id, find gives npos and substr clamps the length to the end of the
            // string.
            auto card = deck.GetCardByID(std::stoi(chosen.substr(start, end - start)));
            ASSERT_NE(card, nullptr);
            // Comparing the two truths checks both directions: the first five cards need a type up
            // to 6, the later ones a type above 6.
            EXPECT_EQ(static_cast<int>(card->Type()) <= 6, i < 5) << i;
            start = end + 1;
        }
        auto* arcade = driver.Find("Game/GameArcade")->GetComponent<KOTRIL_GameArcade>();
        ASSERT_TRUE(
            driver.RunUntil([&] { return arcade->GetState() == KOTRIL_GameArcade::State::kGame; }, 30));
        EXPECT_EQ(arcade->_playerPropertiesCards.size(), static_cast<std::size_t>(ids));
        // TearDown runs only after the last pass, so each pass clears the shared state itself
        // before the next driver boots.
        TestMatchSupport::End();
        PlayerPrefs::DeleteAll();
    }
}

}  // namespace
