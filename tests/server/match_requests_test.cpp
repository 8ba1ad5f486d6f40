/*
 * Checks the requests around a match: creating it, asking who plays, dealing both hands, saving
 * the result and closing. The same control calls take different paths by mode: online they post to
 * the server scripts, offline they work from PlayerPrefs, and in the dungeon and the arena they
 * use the player's deck, the map or the card packs. In each mode the answer comes back as an
 * event, recorded as its name with the argument in brackets. Dungeon and arena calls raise it
 * before they return, while the others need frames to run. The modes are static flags, so a test
 * that changes from one to another must clear the old one itself.
 */
#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "server/model/offline_deck.h"
#include "server_fixture.h"
#include "support/dungeon_support.h"

namespace {

// Takes the text from the same function as the code under test, so the expectations depend on the
// error code and not on the wording.
std::string E(int code) {
    return KOTRIL_ServerProtocol::ReturnStringError(code);
}

// Counts with the splitter that the offline deck uses, so a card line means the same here as
// there.
std::size_t Lines(const std::string& text) {
    return KOTRIL_OfflineDeck::Split(text, '\n').size();
}

class MatchRequests : public ServerFixture {
protected:
    // These three are static and would carry one test's opponent, map or mission into the next.
    // They are cleared before the base class takes its own part down.
    void TearDown() override {
        KOTRIL_GameData::DungeonArenaCurrentEnemy.reset();
        KOTRIL_DungeonMap::SetInstance(nullptr);
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
        ServerFixture::TearDown();
    }
    // The last event's argument.
    std::string LastArg() const {
        const auto& e = events.back();
        // Cuts from behind the first bracket up to the last character. For "OnSaved(ab)" the
        // bracket is at 7 and the size is 11, so two characters from position 8 remain. Brackets
        // inside the argument are kept. At least one event must have been recorded.
        return e.substr(e.find('(') + 1, e.size() - e.find('(') - 2);
    }
    static std::shared_ptr<KOTRIL_CardProperties> Card(int id) {
        auto card = std::make_shared<KOTRIL_CardProperties>();
        card->InitFromString("@" + std::to_string(id) + "@m@4001@l@bear@bg@10@8@1@1@1@1@20@16@0@0@0");
        return card;
    }
    // Builds an opponent with cards numbered from 1 and a new record of its own. The dungeon test
    // finds the opponent again through that record, so two opponents made here are never taken for
    // one another.
    static std::shared_ptr<KOTRIL_DungeonMapNodeAvatar> Opponent(int cards) {
        auto opponent = std::make_shared<KOTRIL_DungeonMapNodeAvatar>();
        opponent->_data = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
        for (int i = 1; i <= cards; ++i) opponent->_cards.push_back(Card(i));
        return opponent;
    }
};

}  // namespace

TEST_F(MatchRequests, OnlineCreationSendsParamsAndJudgesReply) {
    // One creation: handOver is the match id the game holds beforehand, and matchID is the one
    // passed to the call. The two agree in each case.
    struct Case {
        int handOver;
        std::string matchID;
        std::string reply;
        std::string params;
        std::vector<std::string> events;
    };
    const std::string created = "<result><error id=\"0\"/><match id=\"88\"/></result>";
    // With id -1 the form carries both user ids and the event reports an invitation; with 77 it
    // carries only the match and the cards, and the match starts. A reply needs error id 0 and a
    // match to succeed. Code -8 gives its own text even without a match, while -3 does so only
    // when a match is present and otherwise gives the general message. A match without an error
    // element is refused as well.
    const std::vector<Case> cases = {
        {-1, "-1", created, "-1;12;34;@5@9", {"OnCreateMatchInviteSent(88)"}},
        {77, "77", created, "77;@5@9", {"OnCreateMatchStartGame(88)"}},
        {-1,
         "-1",
         "<result><error id=\"-8\"/></result>",
         "-1;12;34;@5@9",
         {"OnCreateMatchError(" + E(-8) + ")"}},
        {-1,
         "-1",
         "<result><error id=\"-3\"/></result>",
         "-1;12;34;@5@9",
         {"OnCreateMatchError(Errore creazione del match!)"}},
        {-1,
         "-1",
         "<result><error id=\"-3\"/><match id=\"88\"/></result>",
         "-1;12;34;@5@9",
         {"OnCreateMatchError(" + E(-3) + ")"}},
        {-1,
         "-1",
         "<result><match id=\"88\"/></result>",
         "-1;12;34;@5@9",
         {"OnCreateMatchError(Errore creazione del match!)"}},
        {-1, "-1", "{json}", "-1;12;34;@5@9", {"OnCreateMatchError(Errore creazione del match!)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply + " " + c.matchID);
        events.clear();
        server->ClearRequests();
        game->MatchId(c.handOver);
        server->Reply(Script("match.php"), c.reply);
        control->Game_CreateMatch(c.matchID, "12", "34", "@5@9");
        ASSERT_TRUE(RunUntilEvents(1));
        // The extra frames make sure that no second event follows the first.
        Settle();
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(FormsTo("match.php"), (std::vector<std::string>{"params=" + c.params}));
    }
    // A transport failure also tells the deck screen that no match starts.
    events.clear();
    server->Fail(Script("match.php"), 502);
    control->Game_CreateMatch("-1", "12", "34", "@5@9");
    // Two events are expected here, unlike the refusals above, which raise only the error.
    ASSERT_TRUE(RunUntilEvents(2));
    EXPECT_EQ(events, (std::vector<std::string>{"OnCreateMatchError(502 Bad Gateway)",
                                                "OnCreateMatchStartGame(-1)"}));
}

TEST_F(MatchRequests, OfflineCreationStoresTheChosenLinesForTheMatch) {
    Offline();
    PlayerPrefs::SetString("user_deck", DeckXml({"3:m:l", "5:f:w", "7:m:a", "9:s:l1"}));
    // The cards are chosen as 9 and then 5, against their order in the deck. The stored text must
    // follow the choice.
    control->Game_CreateMatch("-1", "1", "104", "@9@5");
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(events, (std::vector<std::string>{"OnCreateMatchStartGame(-1)"}));
    const std::string chosen = PlayerPrefs::GetString("_offline_cards");
    EXPECT_EQ(chosen.substr(0, 7), "@9@s@40");
    EXPECT_EQ(Lines(chosen), 2u);
    EXPECT_NE(chosen.find("\n@5@f@4001@w@"), std::string::npos);
    // The opponent's id is stored beside the cards, because the later deal for the bot starts from
    // it.
    EXPECT_EQ(PlayerPrefs::GetInt("_remoteID"), 104);

    events.clear();
    control->Game_GetCardsForBattlePlayer("-1", "1");
    ASSERT_TRUE(RunUntilEvents(1));
    // The player's hand is the stored text unchanged, so nothing is looked up in the deck a second
    // time.
    EXPECT_EQ(events, (std::vector<std::string>{"OnGameBattleDownloadedPlayerCards(" + chosen + ")"}));

    // The bot's seven cards, less two.
    events.clear();
    control->Game_GetCardsForBattleOpponent("-1", "104");
    ASSERT_TRUE(RunUntilEvents(1));
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // event begins with the name. The bracket keeps the error event of the same name from
    // matching.
    ASSERT_EQ(events.back().rfind("OnGameBattleDownloadedOpponentCards(", 0), 0u);
    EXPECT_EQ(Lines(LastArg()), 5u);
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(MatchRequests, OfflineFailuresNeverStartAMatch) {
    Offline();
    // An unreadable stored deck: no start from the cards of an earlier match.
    PlayerPrefs::SetString("user_deck", "<result/>");
    // Leftover cards from an earlier match are put in place on purpose: a creation that ignored
    // the failed load would find them and start.
    PlayerPrefs::SetString("_offline_cards", "@1@m@stale\n");
    control->Game_CreateMatch("-1", "1", "104", "@1");
    ASSERT_TRUE(RunUntilEvents(1));
    Settle();
    EXPECT_EQ(
        events,
        (std::vector<std::string>{"OnCreateMatchError(Error (__deckLoad)! Contact server administrator!)"}));

    // A bot without built-in cards: an error, not an empty hand.
    for (bool stored : {true, false}) {
        events.clear();
        if (stored)
            PlayerPrefs::SetInt("_remoteID", 999);
        else
            PlayerPrefs::DeleteKey("_remoteID");
        control->Game_GetCardsForBattleOpponent("-1", "999");
        ASSERT_TRUE(RunUntilEvents(1));
        EXPECT_EQ(events.back().rfind("OnGameBattleDownloadedOpponentCardsError(", 0), 0u);
    }
}

TEST_F(MatchRequests, DungeonCreationStartsAtOnceAndDealsFromTheDeck) {
    KOTRIL_GameData::DUNGEONMODE = true;
    LogOn(1);
    // The player's deck holds card 4 only, while the choice below also names card 8.
    game->Player()->Deck().CreateDeck("@4@m@4001@l@bear@bg@10@8@1@1@1@1@20@16@0@0@0\n");
    control->Game_CreateMatch("-2", "1", "-2", "@4@8");
    // There is no wait here, as dungeon creation raises its event inside the call.
    EXPECT_EQ(events, (std::vector<std::string>{"OnCreateMatchStartGame(-2)"}));
    // Only the chosen ids are stored, not whole lines as in the offline match. The lines are
    // looked up when the hand is dealt.
    EXPECT_EQ(PlayerPrefs::GetString("_dungeon_player_cards"), "@4@8");

    events.clear();
    control->Game_GetCardsForBattlePlayer("-2", "1");
    // Card 4 is dealt from the deck. Card 8 is not in it and brings no card line and no error.
    EXPECT_EQ(events,
              (std::vector<std::string>{
                  "OnGameBattleDownloadedPlayerCards(@4@m@4001@l@bear@bg@10@8@1@1@1@1@20@16@0@0@0\n\n)"}));
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(MatchRequests, InformationOnlineAndOffline) {
    server->Reply(Script("get_match_info.php"),
                  "<result><error id=\"0\"/><info user_id1=\"3\" user_id2=\"4\" user1=\"Ann\" "
                  "user2=\"Bob\"/></result>");
    control->Game_GetInfoBattle("77");
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(events, (std::vector<std::string>{"OnGameGetInfoBattle(3,Ann,4,Bob)"}));
    EXPECT_EQ(FormsTo("get_match_info.php"), (std::vector<std::string>{"match_id=77"}));

    // A known error code brings its own text. Error id 0 without an info element still counts as a
    // failure and gives the general message.
    for (const auto& [reply, event] : std::vector<std::pair<std::string, std::string>>{
             {"<result><error id=\"-103\"/></result>", "OnGameGetInfoBattleError(" + E(-103) + ")"},
             {"<result><error id=\"0\"/></result>",
              "OnGameGetInfoBattleError(Errore informazioni battaglia!)"}}) {
        events.clear();
        server->Reply(Script("get_match_info.php"), reply);
        control->Game_GetInfoBattle("77");
        ASSERT_TRUE(RunUntilEvents(1));
        EXPECT_EQ(events, (std::vector<std::string>{event}));
    }

    server->ClearRequests();
    LogOn(5, "Ann");
    game->PlayerRemoteName("Rex");
    Offline();
    events.clear();
    // In an offline match the first player is reported as -1 with the name set through
    // PlayerRemoteName, not with the id and name of the log-on. In the dungeon below it is the
    // log-on that counts.
    control->Game_GetInfoBattle("-1");
    EXPECT_EQ(events,
              (std::vector<std::string>{"OnGameGetInfoBattle(-1,Rex,-2," + Util_Texts::getText(213) + ")"}));

    KOTRIL_GameData::DUNGEONMODE = true;
    events.clear();
    control->Game_GetInfoBattle("-2");
    EXPECT_EQ(events,
              (std::vector<std::string>{"OnGameGetInfoBattle(5,Ann,-2," + Util_Texts::getText(212) + ")"}));

    // In the arena the master's name comes from the stored mission.
    KOTRIL_GameData::DUNGEONMODE = false;
    KOTRIL_GameData::ARENAMODE = true;
    // The mission has to be written and the file closed before the question is asked, because the
    // name is read back from it.
    auto file = Util_File::OpenWrite("_dungeonarena_mission.bin", 1024);
    KOTRIL_DungeonMenu::Mission arena;
    arena._name = "Hydra";
    arena._type = DungeonMissionType::kArena;
    arena._masterType = 3;
    arena.Save(*file);
    file->Close(true, false);
    events.clear();
    control->Game_GetInfoBattle("-2");
    EXPECT_EQ(events, (std::vector<std::string>{"OnGameGetInfoBattle(5,Ann,-2,Hydra)"}));
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(MatchRequests, OnlineCardsAreJudgedForBothSides) {
    // The suffix completes the event name for both sides, so one row checks the player's and the
    // opponent's event alike. A success adds only the argument; a failure adds the word Error
    // before it.
    struct Case {
        std::string reply;
        std::string suffix;  // event name suffix and argument
    };
    // The value is cut at semicolons; empty pieces and those starting with # are dropped, and each
    // card left ends in a newline. So ";@1@m@a;;#note;@2@f@b" gives two lines. A negative error id
    // refuses the reply even when cards are present. Cards without an error element are refused
    // too, with an empty text.
    const std::vector<Case> cases = {
        {"<result><error id=\"0\"/><cards value=\";@1@m@a;;#note;@2@f@b\"/></result>", "(@1@m@a\n@2@f@b\n)"},
        {"<result><error id=\"-101\"/><cards value=\"@1\"/></result>", "Error(" + E(-101) + ")"},
        {"<result><error id=\"-100\"/></result>", "Error(" + E(-100) + ")"},
        {"<result><cards value=\"@1\"/></result>", "Error()"},
        {"nonsense", "Error(Error get cards command)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        events.clear();
        server->ClearRequests();
        server->Reply(Script("get_match_cards.php"), c.reply);
        control->Game_GetCardsForBattlePlayer("77", "3");
        ASSERT_TRUE(RunUntilEvents(1));
        // The second request waits for the first event, so the order of the events and of the
        // forms is fixed.
        control->Game_GetCardsForBattleOpponent("77", "4");
        ASSERT_TRUE(RunUntilEvents(2));
        EXPECT_EQ(events, (std::vector<std::string>{"OnGameBattleDownloadedPlayerCards" + c.suffix,
                                                    "OnGameBattleDownloadedOpponentCards" + c.suffix}));
        EXPECT_EQ(FormsTo("get_match_cards.php"),
                  (std::vector<std::string>{"match_id=77&user_id=3", "match_id=77&user_id=4"}));
    }
}

TEST_F(MatchRequests, ArenaAndDungeonOpponentsDealTheirOwnCards) {
    LogOn(1);
    KOTRIL_DungeonGameData* data = InstallDungeonData();
    // The pack has two cards but the arena case below expects five lines, so the hand is not
    // simply a copy of the pack.
    AddDungeonPack(*data, "pack0",
                   {"@1@m@1@l@a@b@1@1@1@1@1@1@1@1@0@0@0", "@2@f@2@w@a@b@1@1@1@1@1@1@1@1@0@0@0"});

    struct Case {
        const char* name;
        std::function<void()> arrange;
        int lines;  // -1: the error event
    };
    // The order of the rows matters. The third removes the master that the first two set, so the
    // pack is used from there on; the fourth relies on that and changes only the pack's name to
    // one that does not exist. A master without cards ends in an error and does not fall back to
    // the pack.
    const std::vector<Case> cases = {
        {"arena master with cards", [&] { KOTRIL_GameData::DungeonArenaCurrentEnemy = Opponent(5); }, 5},
        {"arena master without cards", [&] { KOTRIL_GameData::DungeonArenaCurrentEnemy = Opponent(0); }, -1},
        {"arena pack", [&] { KOTRIL_GameData::DungeonArenaCurrentEnemy.reset(); }, 5},
        {"arena unknown pack", [&] { data->GetParameters().Values["cardpack_master"] = {"missing"}; }, -1},
    };
    KOTRIL_GameData::ARENAMODE = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        events.clear();
        control->Game_GetCardsForBattleOpponent("-2", "-2");
        // Exactly one event must be there as soon as the call returns, without any frame being
        // run.
        ASSERT_EQ(events.size(), 1u);
        if (c.lines < 0) {
            EXPECT_EQ(events[0].rfind("OnGameBattleDownloadedOpponentCardsError(", 0), 0u);
        } else {
            EXPECT_EQ(events[0].rfind("OnGameBattleDownloadedOpponentCards(", 0), 0u);
            EXPECT_EQ(Lines(LastArg()), static_cast<std::size_t>(c.lines));
        }
    }

    // Dungeon: the current room's opponent that holds the touched figure's record.
    KOTRIL_GameData::ARENAMODE = false;
    KOTRIL_GameData::DUNGEONMODE = true;
    auto map = std::make_shared<KOTRIL_DungeonMap>(3, 2);
    auto mission = std::make_unique<KOTRIL_DungeonMenu::Mission>();
    mission->_type = DungeonMissionType::kNormal;
    // The mission and the map must both be in place before the deal, which looks for the opponent
    // in the map's current room.
    KOTRIL_DungeonMenu::SetCurrentMission(std::move(mission));
    KOTRIL_DungeonMap::SetInstance(map);
    auto opponent = Opponent(5);
    map->PutRoom(1, 1)->_avatars.push_back(opponent);
    // The touched figure and the room's opponent share one record, and this link is how the
    // opponent is found.
    KOTRIL_GameData::DungeonCurrentEnemy._data = opponent->_data;
    events.clear();
    control->Game_GetCardsForBattleOpponent("-2", "-2");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Lines(LastArg()), 5u) << events[0];

    // A figure whose record no room opponent holds.
    KOTRIL_GameData::DungeonCurrentEnemy._data = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    // The room still holds an opponent with five cards, but the figure now has a new record.
    // Dealing that opponent's cards anyway would be wrong, so an error is expected.
    events.clear();
    control->Game_GetCardsForBattleOpponent("-2", "-2");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("OnGameBattleDownloadedOpponentCardsError(", 0), 0u);
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(MatchRequests, ResultAndCloseAreJudged) {
    // Both scripts get the same reply, and the row holds the event expected from each.
    struct Case {
        std::string reply;
        std::string result, close;
    };
    // Only error id 0 is a success. Code -110 and a missing error element both raise the error
    // with an empty text, -131 brings its own text, and a reply that cannot be parsed gives a
    // fixed message that differs between the two calls.
    const std::vector<Case> cases = {
        {"<result><error id=\"0\"/></result>", "OnGameBattleSaveResultMatch()", "OnGameCloseMatch()"},
        {"<result><error id=\"-110\"/></result>", "OnGameBattleSaveResultMatchError()",
         "OnGameCloseMatchError()"},
        {"<result><error id=\"-131\"/></result>", "OnGameBattleSaveResultMatchError(" + E(-131) + ")",
         "OnGameCloseMatchError(" + E(-131) + ")"},
        {"<result/>", "OnGameBattleSaveResultMatchError()", "OnGameCloseMatchError()"},
        {"<", "OnGameBattleSaveResultMatchError(Error game save)",
         "OnGameCloseMatchError(Error close match)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        events.clear();
        server->ClearRequests();
        server->Reply(Script("match_result.php"), c.reply);
        server->Reply(Script("match_close.php"), c.reply);
        control->Game_SaveResultMatch("77", "3", "4", "2", "3");
        ASSERT_TRUE(RunUntilEvents(1));
        control->Game_CloseMatch("77", "3");
        ASSERT_TRUE(RunUntilEvents(2));
        EXPECT_EQ(events, (std::vector<std::string>{c.result, c.close}));
        // The two points travel in the order in which they were passed, 2 for the first user and 3
        // for the second.
        EXPECT_EQ(FormsTo("match_result.php"),
                  (std::vector<std::string>{"match_id=77&user_id1=3&user_id2=4&points1=2&points2=3"}));
        EXPECT_EQ(FormsTo("match_close.php"), (std::vector<std::string>{"match_id=77&user_id=3"}));
    }
}

TEST_F(MatchRequests, OfflineCloseAndBlackDeckLoadDoNothing) {
    Offline();
    control->Game_CloseMatch("-1", "1");
    control->Deck_LoadBlack("1");
    // Nothing is expected to arrive, so a few frames are run to give a stray event or request the
    // chance to show itself.
    Settle(5);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(MatchRequests, TransportFailuresRaiseTheErrorEventWithTheClientsText) {
    for (const char* script :
         {"get_match_info.php", "get_match_cards.php", "match_result.php", "match_close.php"})
        server->Fail(Script(script), 500);
    // Each row pairs a call with the name of its error event. The argument is the same for all of
    // them, because it is the status line of the failed request and not a text of the game.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { control->Game_GetInfoBattle("77"); }, "OnGameGetInfoBattleError"},
        {[&] { control->Game_GetCardsForBattlePlayer("77", "3"); }, "OnGameBattleDownloadedPlayerCardsError"},
        {[&] { control->Game_GetCardsForBattleOpponent("77", "4"); },
         "OnGameBattleDownloadedOpponentCardsError"},
        {[&] { control->Game_SaveResultMatch("77", "3", "4", "1", "0"); },
         "OnGameBattleSaveResultMatchError"},
        {[&] { control->Game_CloseMatch("77", "3"); }, "OnGameCloseMatchError"},
    };
    for (const auto& [ask, event] : cases) {
        events.clear();
        ask();
        ASSERT_TRUE(RunUntilEvents(1));
        // Unlike the creation of a match, these calls raise nothing after the error event, and the
        // extra frames would show it if they did.
        Settle();
        EXPECT_EQ(events, (std::vector<std::string>{event + "(500 Internal Server Error)"}));
    }
}
