// The deck's removals that save through the server (the stored offline deck is edited here too).
#include "core/model/game_data.h"
#include "core/records/deck.h"
#include "foundation/debug_console.h"
#include "server/model/offline_deck.h"

void KOTRIL_Deck::RemoveCardFromDeck(int id) {
    for (auto it = _cards.begin(); it != _cards.end(); ++it) {
        if ((*it)->ID() == id && static_cast<int>((*it)->Type()) <= 6) {
            _cards.erase(it);
            break;
        }
    }
    if (!KOTRIL_GameData::OFFLINE) Save();
}

void KOTRIL_Deck::RemoveSpecialCardFromDeck(int index) {
    for (auto it = _cards.begin(); it != _cards.end(); ++it) {
        if ((*it)->ID() == index && static_cast<int>((*it)->Type()) > 6) {
            _cards.erase(it);
            // Offline, saving the remaining lines would not take the card out of the stored deck.
            if (KOTRIL_GameData::OFFLINE) {
                auto stored = KOTRIL_GameData::StoredDeckText();
                auto edited = stored ? KOTRIL_OfflineDeck::RemoveCard(*stored, index) : std::nullopt;
                if (edited)
                    KOTRIL_GameData::StoreDeckText(*edited);
                else
                    DebugConsole::LogError("RemoveSpecialCardFromDeck: card " + std::to_string(index) +
                                           " not in the stored deck");
            }
            break;
        }
    }
    Save();
}
