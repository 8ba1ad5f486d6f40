#pragma once
// The core request routines. Each posts one form to its script (or answers offline from the
// built-in resources and the stored preferences) and raises its outcome on KOTRIL_ServerCallback.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

class KOTRIL_ServerCommands : public Component {
public:
    // The hall's list filters, sent as their numbers in decimal.
    enum class MathFilter { kInAttesa = 0, kDaGiocare = -1, kClosed = -2, kWin = -3, kLose = -4 };
    enum class AvatarFilter { kAll = 0, kOnline = 1, kOffline = 2 };

    bool _deckLoaded = false;

    // Account and coins.
    Routine __userLogin(std::string user, std::string pass);
    Routine __registerUser(std::string user, std::string pass, int secret_question,
                           std::string secret_answer);
    Routine __userGetCoins(int id);

    // Deck.
    Routine __deckLoad(std::string idplayer);
    Routine __deckSave(std::string idplayer, std::string args);

    // Match.
    Routine __gameCreateMatch(std::string matchID, std::string localID, std::string remoteID,
                              std::string cards);
    Routine __gameArcadeGetInfoBattle(std::string matchID);
    Routine __gameArcadeGetPlayerCards(std::string matchID, std::string playerID);
    Routine __gameArcadeGetOpponentCards(std::string matchID, std::string playerID);
    Routine __gameArcadeSaveResultMatch(std::string matchID, std::string localID, std::string remoteID,
                                        std::string localPoints, std::string remotePoints);
    Routine __gameArcadeCloseMatch(std::string matchID, std::string playerID);

    // Prize cards.
    Routine __gameArcadeGetSpecialCards(std::string playerID);
    Routine __gameArcadeGetBlackCards(std::string playerID);
    Routine __gameArcadeGetAnimalCards(std::string playerID, std::string typeMission);

    // Adds a card (the 17 fields of a card line without its id) to the stored deck and to the
    // player's deck, and returns its line; the empty text when nothing could be added.
    static std::string Addcard(std::vector<std::string> cardToAdd);

    // The stored deck as the deck load reads it (KOTRIL_GameData keeps it).
    static std::optional<std::string> StoredDeckText();
    // Writes the stored deck, as KOTRIL_GameData::StoreDeckText does.
    static void StoreDeckText(const std::string& text);

private:
    Routine __opponentCardsOffline();
};
