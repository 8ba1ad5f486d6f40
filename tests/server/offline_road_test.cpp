// The offline road: log in on a fresh install, load the starter deck, win a card, save, restart.
#include "server_fixture.h"

namespace {

class OfflineRoad : public ServerFixture {};

}  // namespace

TEST_F(OfflineRoad, CollectionSurvivesARestart) {
    Offline();
    control->User_Login("", "");
    ASSERT_TRUE(RunUntilEvents(2));
    EXPECT_EQ(events, (std::vector<std::string>{"OnLogon(1)", "OnGetCoins(2000)"}));

    control->Deck_Load("1");
    ASSERT_TRUE(RunUntilEvents(3));
    EXPECT_EQ(events.back(), "OnLoadedDeck(1)");
    auto& deck = game->Player()->Deck();
    const int starter = deck.Count();
    ASSERT_GT(starter, 0);
    EXPECT_TRUE(PlayerPrefs::HasKey("user_deck"));

    ASSERT_FALSE(KOTRIL_GameData::specialCards.empty());
    control->Game_GetSpecialCard("1");
    ASSERT_TRUE(RunUntilEvents(4));
    ASSERT_EQ(events.back().rfind("OnGameGetSpecialCard(@" + std::to_string(starter + 1) + "@s@", 0), 0u)
        << events.back();
    ASSERT_EQ(deck.Count(), starter + 1);

    // Level up the first card and save it as the match would.
    auto first = deck.get(0);
    first->Experience(first->Exp() + 4);
    control->Deck_Save(first->ToString() + "\n");
    Settle(5);
    const std::string collection = deck.ToString();

    // A new run: nothing in memory, the same stored preferences.
    driver.reset();
    KOTRIL_GameData::ResetForTests();
    KOTRIL_GameData::userDeck.clear();
    driver = std::make_unique<HeadlessDriver>();
    game = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
    auto* dispatcher = GameObject::Create("ServerControl");
    control = dispatcher->AddComponent<KOTRIL_ServerControl>();
    dispatcher->AddComponent<KOTRIL_ServerCommands>();
    dispatcher->AddComponent<KOTRIL_ServerCommandsNull>();
    events.clear();

    control->User_Login("", "");
    ASSERT_TRUE(RunUntilEvents(2));
    control->Deck_Load("1");
    ASSERT_TRUE(RunUntilEvents(3));
    EXPECT_EQ(game->Player()->Deck().ToString(), collection);
    EXPECT_EQ(events, (std::vector<std::string>{"OnLogon(1)", "OnGetCoins(2000)", "OnLoadedDeck(1)"}));
    EXPECT_TRUE(server->Requests().empty());
}
