#pragma once
// The single entry to the core server requests. A screen calls an operation and returns at once;
// the outcome arrives only as an event of KOTRIL_ServerCallback.
#include <cstdint>
#include <memory>
#include <string>

#include "core/records/deck.h"
#include "dungeon/model/dungeon_mission_type.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

class KOTRIL_ServerControl : public Component {
public:
    enum class Command : int32_t {
        kLogin = 0,
        kRegister = 1,
        kLoadDeck = 2,
        kLoadDeckBlack = 3,
        kSaveDeck = 4,
        kSaveCard = 5,
        kMatchFilter = 6,
        kCreateMatch = 7,
        kGameArcadeGetInfoBattle = 8,
        kGameArcadeGetCardsPlayer = 9,
        kGameArcadeGetCardsOpponent = 10,
        kGameSaveResultMatch = 11,
        kGameGetSpecialCard = 12,
        kGameGetBlackCard = 13,
        kGameGetAnimalCard = 14,
        kGameCloseMatch = 15,
    };

    // The first dispatcher that woke; null before that and once its object is gone.
    static KOTRIL_ServerControl* Instance();

    // Built-in card catalogue text (a resource path), set with the template before Awake.
    std::string _cards = "Xmls/server_cards";
    KOTRIL_Deck& DeckServer() { return _deckServer; }

    void User_Login(std::string user, std::string pass);
    void User_Register(std::string user, std::string pass, int question, std::string risposta);
    bool IsDeckLoaded() const;
    void Deck_Load(std::string playerID);
    void Deck_LoadBlack(std::string playerID);
    void Deck_Save(std::string lines);
    void Deck_SaveCard(std::string lines);
    void Deck_SaveCard(int playerID, std::string lines);
    void Game_CreateMatch(std::string matchID, std::string localID, std::string remoteID, std::string cards);
    void Game_GetCardsForBattlePlayer(std::string battleID, std::string playerID);
    void Game_GetCardsForBattleOpponent(std::string battleID, std::string playerID);
    void Game_GetInfoBattle(std::string matchID);
    void Game_SaveResultMatch(std::string battleID, std::string localID, std::string remoteID,
                              std::string localPoints, std::string remotePoints);
    void Game_GetSpecialCard(std::string playerID);
    void Game_GetBlackCard(std::string playerID);
    void Game_GetAnimalCard(std::string playerID, DungeonMissionType typeMission);
    void Game_CloseMatch(std::string matchId, std::string playerId);

    void Awake() override;
    void OnDestroy() override;

private:
    void Dispatch(Command command, std::string a0 = "", std::string a1 = "", std::string a2 = "",
                  std::string a3 = "", std::string a4 = "");
    Routine __dispatch(Command command, std::string a0, std::string a1, std::string a2, std::string a3,
                       std::string a4);

    KOTRIL_Deck _deckServer;
    static inline Ref<KOTRIL_ServerControl> _instance;
};
