// The game manager: one kept instance, its count-down, and the states the hub's events lead to.
#include "core/game_manager.h"

#include <gtest/gtest.h>

#include "battle/game_arcade.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_driver.h"
#include "platform/services/device.h"
#include "server/server_callback.h"
#include "server/server_download_cards.h"

// Follows one manager from its first frame through a chain of events. Each raise is expected to
// change the state immediately, without a frame in between, except for the step from the created
// deck to the menu.
TEST(GameManager, KeepsTheFirstCopyAndFollowsTheEvents) {
    // Listeners on class-wide events would otherwise carry over from earlier tests and react to
    // the raises below.
    ClassEvents::ResetAll();
    HeadlessDriver driver;
    int built = 0;
    auto* manager = GameObject::Create("GameManager")->AddComponent<KOTRIL_GameManager>();
    // Counts how often the template is built: a total of one shows that the second manager went
    // away without building its own.
    manager->_serverControl = Template("ServerControl", [&](GameObject* parent) {
        ++built;
        return GameObject::Create("ServerControl", parent);
    });
    manager->_loadMainMenu = false;
    GameObject::Create("Second")->AddComponent<KOTRIL_GameManager>();
    driver.Step(1);
    EXPECT_FALSE(driver.Exists("Second"));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(manager->GetState(), KOTRIL_GameManager::State::kLoadMainMenu);
    // The count-down runs in frame time and is over once these 4.1 seconds have passed.
    driver.RunFor(4.1f);
    EXPECT_EQ(manager->GetState(), KOTRIL_GameManager::State::kGameStart);

    using S = KOTRIL_GameManager::State;
    KOTRIL_ServerCallback::CallCreatedNewDeck("");
    EXPECT_EQ(manager->GetState(), S::kGameSaveDeck);
    KOTRIL_ServerDownloadCards::OnImagesDownloaded.Raise(3);  // no player: nothing asked
    EXPECT_EQ(manager->GetState(), S::kGameCheckDeck);
    KOTRIL_ServerDownloadCards::OnImagesError.Raise();
    EXPECT_EQ(manager->GetState(), S::kGameCheckDeck);
    KOTRIL_ServerCallback::CallLoadedDeck("");
    EXPECT_EQ(manager->GetState(), S::kGameCreatedDeck);
    // The created-deck state lasts until the next frame, which moves on to the menu.
    driver.Step(1);
    EXPECT_EQ(manager->GetState(), S::kGameMenu);
    KOTRIL_GameArcade::OnGameStarted.Raise();
    EXPECT_EQ(manager->GetState(), S::kGame);
    KOTRIL_ServerCallback::CallSavedDeck();
    EXPECT_EQ(manager->GetState(), S::kGameCreatedDeck);
}

TEST(GameManager, AsksForFullScreenAndNamesTheReadersErrorForACardWithoutANameNumber) {
    ClassEvents::ResetAll();
    HeadlessDriver driver;
    // Supplies the player whose deck the manager walks through when the deck is reported as
    // loaded.
    auto* data = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
    auto* manager = GameObject::Create("GameManager")->AddComponent<KOTRIL_GameManager>();
    manager->_loadMainMenu = false;
    driver.Step(1);
    // Headless there is no window to fill; the ask is made all the same.
    EXPECT_TRUE(Device::FullScreenAsked());
    EXPECT_FALSE(Device::SetFullScreen());
    auto card = std::make_shared<KOTRIL_CardProperties>();
    card->InitFromString("@5@m@4001@l@bear@bg@1@2@3@1@1@1@4@5@0@0@0");
    // Replaces the numeric name 4001 after a valid parse. The card's text then carries bear1 where
    // a number belongs, and reading that text back fails with the message expected below.
    card->_name = "bear1";
    data->Player()->Deck().Cards().push_back(card);
    LogCapture log;
    KOTRIL_ServerCallback::CallLoadedDeck("");
    EXPECT_TRUE(log.Contains("Input string was not in a correct format: 'bear1' => @5@m@bear1@l@bear@"))
        << (log.Lines().empty() ? "" : log.Lines().back().text);
}
