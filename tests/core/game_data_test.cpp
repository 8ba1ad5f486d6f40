/*
 * Checks what the game data keeps and when it lets go: a single instance that survives scene
 * loads, an enemy record that outlives its scene, card lists read on an offline start, and a
 * player object that copes with having no record. Scene builders registered with the driver create
 * the objects, and frames are stepped so that loads and removals can happen. Much of the state is
 * static, so the fixture resets it on both sides of each test.
 */
#include "core/model/game_data.h"

#include <gtest/gtest.h>

#include "foundation/file.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"

namespace {

// Holds its avatar record through a shared pointer, so the record can live on after the component
// if someone else keeps a reference.
struct Figure : Component {
    std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> _data = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    const std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>& Data() const { return _data; }
};

// The second scene deliberately brings its own game-data object, so loading it after the first
// creates a duplicate. The third is empty, which leaves nothing there to keep a figure alive.
void Scenes() {
    SceneManager::Register("First", [] { GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>(); });
    SceneManager::Register("Second", [] {
        GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
        GameObject::Create("Maze")->AddComponent<Figure>();
    });
    SceneManager::Register("Third", [] {});
}

class GameData : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        PlayerPrefs::UseMemoryStore();
        // Static state outlives a driver, so values left by an earlier test would otherwise show
        // up here.
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::OFFLINE = false;
    }
    void TearDown() override {
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::OFFLINE = false;
        Log::SetEcho(true);
    }
};

TEST_F(GameData, FirstInstanceStaysAndALaterCopyDestroysItself) {
    HeadlessDriver driver(Scenes);
    ASSERT_TRUE(driver.Boot("First"));
    driver.Step();
    KOTRIL_GameData* first = KOTRIL_GameData::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->MatchId(), -1);
    EXPECT_EQ(first->IdPlayerRemote(), -1);
    EXPECT_EQ(first->MatchCardsId(), "");
    EXPECT_EQ(first->PlayerRemoteName(), "");
    EXPECT_EQ(first->prevPage, "");
    KOTRIL_Player* player = first->Player();
    first->MatchId(915);
    first->FromMainMenuDeck(true);
    // Writing true and then false shows that the setter stores its argument and does not merely
    // latch on.
    first->FromMainMenuDeck(false);
    EXPECT_FALSE(first->FromMainMenuDeck());

    SceneManager::LoadScene("Second");
    // The load and the removal of the second scene's copy both need frames to take place.
    driver.Step(2);
    EXPECT_EQ(KOTRIL_GameData::Instance(), first);
    EXPECT_EQ(KOTRIL_GameData::Instance()->Player(), player);
    EXPECT_EQ(KOTRIL_GameData::Instance()->MatchId(), 915);
    EXPECT_EQ(GameObject::FindObjectsOfType<KOTRIL_GameData>().size(), 1u);
}

TEST_F(GameData, CurrentEnemyRecordOutlivesTheMazeScene) {
    HeadlessDriver driver(Scenes);
    ASSERT_TRUE(driver.Boot("Second"));
    auto* figure = driver.Find("Maze")->GetComponent<Figure>();
    figure->_data->_id = 77;
    // Kept only to compare addresses later, which proves that the record is shared and not copied.
    const auto* record = figure->_data.get();
    KOTRIL_GameData::SetDungeonCurrentEnemy(figure);

    SceneManager::LoadScene("Third");
    driver.Step(2);
    // The handle to the figure empties with its scene while the record stays readable, until the
    // clear call below drops it.
    EXPECT_FALSE(KOTRIL_GameData::DungeonCurrentEnemy._figure);
    ASSERT_TRUE(KOTRIL_GameData::DungeonCurrentEnemyData());
    EXPECT_EQ(KOTRIL_GameData::DungeonCurrentEnemyData().get(), record);
    EXPECT_EQ(KOTRIL_GameData::DungeonCurrentEnemyData()->_id, 77);
    KOTRIL_GameData::ClearDungeonCurrentEnemy();
    EXPECT_FALSE(KOTRIL_GameData::DungeonCurrentEnemyData());
}

TEST_F(GameData, OfflineStartReadsTheSevenCardLists) {
    // Must be set before the boot, because the game data chooses its source for the card lists as
    // it starts.
    KOTRIL_GameData::OFFLINE = true;
    HeadlessDriver driver(Scenes);
    ASSERT_TRUE(driver.Boot("First"));
    driver.Step();
    EXPECT_EQ(KOTRIL_GameData::blackCards.size(), 7u);
    EXPECT_EQ(KOTRIL_GameData::boosterPack.size(), 3u);
    EXPECT_EQ(KOTRIL_GameData::legendaryCards.size(), 4u);
    EXPECT_GE(KOTRIL_GameData::commonCards.size(), 10u);
    EXPECT_FALSE(KOTRIL_GameData::rareCards.empty());
    EXPECT_FALSE(KOTRIL_GameData::superRareCards.empty());
    EXPECT_FALSE(KOTRIL_GameData::specialCards.empty());

    // A source ending with a newline leaves a last, empty entry.
    auto* game = KOTRIL_GameData::Instance();
    game->commonCardsTxt = "texts/en.txt";
    game->ReadTexts();
    EXPECT_EQ(KOTRIL_GameData::commonCards.back(), "");
}

// Uses no fixture, so it sets up the log and the preferences itself and restores the echo at the
// end.
TEST(Player, WithoutARecordReadsAsNobodyAndIgnoresWrites) {
    Log::SetEcho(false);
    PlayerPrefs::UseMemoryStore();
    KOTRIL_Player player;
    LogCapture log;
    player.SetID(5);
    player.Load("player.bin");
    player.SetName("Mara");
    EXPECT_EQ(player.GetID(), -1);
    EXPECT_NE(player.GetName(), "Mara");
    // The calls above, made without a record, leave exactly two error lines.
    EXPECT_EQ(log.Count(LogLevel::kError), 2u);

    auto record = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
    record->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    player.Properties(record);
    player.SetID(42);
    player.SetName("Mara");
    EXPECT_EQ(player.GetID(), 42);
    EXPECT_EQ(player.GetName(), "Mara");
    player.Save("player.bin");
    // Overwrites the id in memory, so the 42 read below can only have come from the saved file.
    player.SetID(1);
    player.Load("player.bin");
    EXPECT_EQ(player.GetID(), 42);

    // A fresh player supplies the name shown for nobody, so the test does not depend on its
    // wording.
    const std::string nobody = KOTRIL_Player().GetName();
    player.Properties(nullptr);
    EXPECT_EQ(player.GetID(), -1);
    EXPECT_EQ(player.GetName(), nobody);
    Util_File::RemoveAllFiles(true);
    Log::SetEcho(true);
}

}  // namespace
