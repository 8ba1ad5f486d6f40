#include "server/server_commands_null.h"

#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "foundation/file.h"
#include "server/server_callback.h"

Routine KOTRIL_ServerCommandsNull::__registerUser(std::string, std::string) {
    co_await NextFrame();
    KOTRIL_ServerCallback::CallResisterDone();
}

Routine KOTRIL_ServerCommandsNull::__deckLoadBlack(std::string idplayer) {
    DebugConsole::Log("* KOTRIL_ServerCommandsNull: Carica deck per l'utente: " + idplayer);
    if (Util_File::Exists("black_cards.bin", true)) {
        auto& deck = KOTRIL_GameData::Instance()->Player()->Deck();
        try {
            deck.LoadBlackFromFile("black_cards.bin");
            if (!deck.CardsBlack().empty()) KOTRIL_ServerCallback::CallLoadedDeck(idplayer);
        } catch (const std::exception& e) {
            // A cut record leaves the deck as it was.
            DebugConsole::LogError(std::string("* KOTRIL_ServerCommandsNull: ") + e.what());
        }
    }
    co_await NextFrame();
}
