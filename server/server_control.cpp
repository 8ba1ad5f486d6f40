/*
 * Turns server operations into a command with up to five text arguments and runs each as a routine
 * of its own. The public methods put their arguments in slot order and call Dispatch; __dispatch
 * then picks a coroutine on KOTRIL_ServerCommands or KOTRIL_ServerCommandsNull, both looked up on
 * its own object, and waits for it. The slots carry no names, so a method and its case in the
 * switch must agree on their order. Awake prepares the shared state: it settles which copy lives,
 * fills the deck from the catalogue and directs the deck's saves here.
 */
#include "server/server_control.h"

#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "platform/engine/scene_manager.h"
#include "platform/formats/resources.h"
#include "server/request.h"
#include "server/server_commands.h"
#include "server/server_commands_null.h"

namespace {

// Serves the log line only. kMatchFilter has no case and gives an empty text, as would a new
// command until it is added here.
const char* LoggedName(KOTRIL_ServerControl::Command command) {
    using C = KOTRIL_ServerControl::Command;
    switch (command) {
        case C::kLogin:
            return "kLogin";
        case C::kRegister:
            return "kRegister";
        case C::kLoadDeck:
            return "kLoadDeck";
        case C::kLoadDeckBlack:
            return "kLoadDeckBlack";
        case C::kSaveDeck:
            return "kSaveDeck";
        case C::kSaveCard:
            return "kSaveCard";
        case C::kCreateMatch:
            return "kCreateMatch";
        case C::kGameArcadeGetInfoBattle:
            return "kGameArcadeGetInfoBattle";
        case C::kGameArcadeGetCardsPlayer:
            return "kGameArcadeGetCardsPlayer";
        case C::kGameArcadeGetCardsOpponent:
            return "kGameArcadeGetCardsOpponent";
        case C::kGameSaveResultMatch:
            return "kGameSaveResultMatch";
        case C::kGameGetSpecialCard:
            return "kGetSpecialCard";
        case C::kGameGetBlackCard:
            return "kGameGetBlackCard";
        case C::kGameGetAnimalCard:
            return "kGameGetAnimalCard";
        case C::kGameCloseMatch:
            return "kGameCloseMatch";
        default:
            return "";
    }
}

// -1 before login, as the player's own id reads then.
int LocalPlayerID() {
    auto* game = KOTRIL_GameData::Instance();
    return game && game->Player() ? game->Player()->GetID() : -1;
}

}  // namespace

KOTRIL_ServerControl* KOTRIL_ServerControl::Instance() {
    return _instance.Get();
}

void KOTRIL_ServerControl::Awake() {
    // A second copy removes its whole object and returns before it reads the catalogue or replaces
    // the sink, so the first one's deck and saves stay untouched. The comparison with this lets
    // the live dispatcher pass if it wakes again.
    if (_instance && _instance != this) {
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(GetGameObject());
    if (auto text = Resources::LoadText(_cards))
        _deckServer.CreateDeck(*text);
    else
        DebugConsole::LogError("KOTRIL_ServerControl: card catalogue " + _cards + " not found");
    // The deck's own saves go through this dispatcher.
    KOTRIL_Deck::SaveSink = [](std::string lines) {
        // The dispatcher is looked up at each save rather than captured as this, so a save made
        // after the object is gone is dropped instead of reaching a dead pointer.
        if (auto* control = Instance()) control->Deck_Save(lines);
    };
}

// A rejected second copy is destroyed too; _instance still names the first one then, so the sink
// is kept for it.
void KOTRIL_ServerControl::OnDestroy() {
    // The live dispatcher reads as none once its own destruction began.
    if (!_instance) KOTRIL_Deck::SaveSink = nullptr;
}

// False covers two cases: the deck is not loaded yet, or the object has no KOTRIL_ServerCommands
// component.
bool KOTRIL_ServerControl::IsDeckLoaded() const {
    auto* commands = GetComponent<KOTRIL_ServerCommands>();
    return commands && commands->_deckLoaded;
}

void KOTRIL_ServerControl::User_Login(std::string user, std::string pass) {
    Dispatch(Command::kLogin, user, pass);
}
void KOTRIL_ServerControl::User_Register(std::string user, std::string pass, int question,
                                         std::string risposta) {
    // The question number travels as text because the slots are strings, and __dispatch parses it
    // back: 3 becomes "3" and then 3 again.
    Dispatch(Command::kRegister, user, pass, std::to_string(question), risposta);
}
void KOTRIL_ServerControl::Deck_Load(std::string playerID) {
    Dispatch(Command::kLoadDeck, playerID);
}
void KOTRIL_ServerControl::Deck_LoadBlack(std::string playerID) {
    Dispatch(Command::kLoadDeckBlack, playerID);
}
void KOTRIL_ServerControl::Deck_Save(std::string lines) {
    // The player id is read at the moment of the call, so a save made before login carries "-1" in
    // slot a0.
    Dispatch(Command::kSaveDeck, std::to_string(LocalPlayerID()), lines);
}
void KOTRIL_ServerControl::Deck_SaveCard(std::string lines) {
    Dispatch(Command::kSaveCard, std::to_string(LocalPlayerID()), lines);
}
void KOTRIL_ServerControl::Deck_SaveCard(int playerID, std::string lines) {
    Dispatch(Command::kSaveCard, std::to_string(playerID), lines);
}
void KOTRIL_ServerControl::Game_CreateMatch(std::string matchID, std::string localID, std::string remoteID,
                                            std::string cards) {
    Dispatch(Command::kCreateMatch, matchID, localID, remoteID, cards);
}
void KOTRIL_ServerControl::Game_GetCardsForBattlePlayer(std::string battleID, std::string playerID) {
    Dispatch(Command::kGameArcadeGetCardsPlayer, battleID, playerID);
}
void KOTRIL_ServerControl::Game_GetCardsForBattleOpponent(std::string battleID, std::string playerID) {
    Dispatch(Command::kGameArcadeGetCardsOpponent, battleID, playerID);
}
void KOTRIL_ServerControl::Game_GetInfoBattle(std::string matchID) {
    Dispatch(Command::kGameArcadeGetInfoBattle, matchID);
}
void KOTRIL_ServerControl::Game_SaveResultMatch(std::string battleID, std::string localID,
                                                std::string remoteID, std::string localPoints,
                                                std::string remotePoints) {
    // Fills all five slots: the battle in a0, the two ids in a1 and a2, the points in a3 and a4,
    // local before remote.
    Dispatch(Command::kGameSaveResultMatch, battleID, localID, remoteID, localPoints, remotePoints);
}
void KOTRIL_ServerControl::Game_GetSpecialCard(std::string playerID) {
    Dispatch(Command::kGameGetSpecialCard, playerID);
}
void KOTRIL_ServerControl::Game_GetBlackCard(std::string playerID) {
    Dispatch(Command::kGameGetBlackCard, playerID);
}
void KOTRIL_ServerControl::Game_GetAnimalCard(std::string playerID, DungeonMissionType typeMission) {
    // The mission type goes as its name, so changing what DungeonMissionTypeName returns changes
    // what the command receives.
    Dispatch(Command::kGameGetAnimalCard, playerID, DungeonMissionTypeName(typeMission));
}
void KOTRIL_ServerControl::Game_CloseMatch(std::string matchId, std::string playerId) {
    Dispatch(Command::kGameCloseMatch, matchId, playerId);
}

void KOTRIL_ServerControl::Dispatch(Command command, std::string a0, std::string a1, std::string a2,
                                    std::string a3, std::string a4) {
    // There is no queue: each call starts its own routine, and a second operation does not wait
    // for the first. A caller that needs an order must wait for the first one's event.
    StartRoutine(__dispatch(command, a0, a1, a2, a3, a4));
}

// The arguments must stay by value. A coroutine copies its parameters into its frame, while
// references would point at strings that are gone once Dispatch has returned.
Routine KOTRIL_ServerControl::__dispatch(Command command, std::string a0, std::string a1, std::string a2,
                                         std::string a3, std::string a4) {
    // Logs the command's name without its arguments, which for kLogin and kRegister include the
    // password.
    DebugConsole::Log(std::string("KOTRIL_ServerControl: Command.") + LoggedName(command));
    const bool offline = KOTRIL_GameData::OFFLINE;
    auto* commands = GetComponent<KOTRIL_ServerCommands>();
    auto* nullCommands = GetComponent<KOTRIL_ServerCommandsNull>();
    // Both components are required, whichever one the command uses. If either is absent the
    // command has been logged but nothing runs.
    if (commands && nullCommands) {
        using C = Command;
        switch (command) {
            case C::kLogin:
                co_await StartRoutine(commands->__userLogin(a0, a1));
                break;
            case C::kRegister:
                // Offline registration takes only the name and password; the question and its
                // answer are left unused. Online, a question that does not parse as a number
                // becomes 0.
                if (offline)
                    co_await StartRoutine(nullCommands->__registerUser(a0, a1));
                else
                    co_await StartRoutine(
                        commands->__registerUser(a0, a1, KOTRIL_Request::ParseInt(a2).value_or(0), a3));
                break;
            case C::kLoadDeck:
                co_await StartRoutine(commands->__deckLoad(a0));
                break;
            case C::kLoadDeckBlack:
                if (!offline) co_await StartRoutine(nullCommands->__deckLoadBlack(a0));
                break;
            // Both saves run the same coroutine; the two commands differ here only in the name
            // that is logged.
            case C::kSaveDeck:
            case C::kSaveCard:
                co_await StartRoutine(commands->__deckSave(a0, a1));
                break;
            case C::kCreateMatch:
                co_await StartRoutine(commands->__gameCreateMatch(a0, a1, a2, a3));
                break;
            case C::kGameArcadeGetInfoBattle:
                co_await StartRoutine(commands->__gameArcadeGetInfoBattle(a0));
                break;
            case C::kGameArcadeGetCardsPlayer:
                co_await StartRoutine(commands->__gameArcadeGetPlayerCards(a0, a1));
                break;
            case C::kGameArcadeGetCardsOpponent:
                co_await StartRoutine(commands->__gameArcadeGetOpponentCards(a0, a1));
                break;
            case C::kGameSaveResultMatch:
                co_await StartRoutine(commands->__gameArcadeSaveResultMatch(a0, a1, a2, a3, a4));
                break;
            case C::kGameGetSpecialCard:
                co_await StartRoutine(commands->__gameArcadeGetSpecialCards(a0));
                break;
            case C::kGameGetBlackCard:
                co_await StartRoutine(commands->__gameArcadeGetBlackCards(a0));
                break;
            case C::kGameGetAnimalCard:
                co_await StartRoutine(commands->__gameArcadeGetAnimalCards(a0, a1));
                break;
            case C::kGameCloseMatch:
                // Closing a match does nothing offline, so no coroutine runs that could report an
                // outcome.
                if (!offline) co_await StartRoutine(commands->__gameArcadeCloseMatch(a0, a1));
                break;
            // kMatchFilter ends up here and does nothing.
            default:
                break;
        }
    }
    co_await NextFrame();
}
