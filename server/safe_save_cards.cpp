/*
 * Keeps a queue in PlayerPrefs: a counter and one numbered entry per save, holding the player id
 * and the card lines. Save appends an entry; Restore empties the queue, passes the logged-on
 * player's entries to Deck_SaveCard and appends the others again through Save.
 */
#include "server/safe_save_cards.h"

#include <vector>

#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "platform/storage/player_prefs.h"
#include "server/server_control.h"

namespace {
const char* const kCountKey = "KOTRIL_future_save_count";
const std::string kEntryKey = "KOTRIL_future_save_count_key";
}  // namespace

void KOTRIL_SafeSaveCards::Save(const std::string& playerID, const std::string& args) {
    // The counter is also the next free index: at 2, the entry's key ends in 2 and the counter
    // becomes 3.
    const int n = PlayerPrefs::GetInt(kCountKey, 0);
    PlayerPrefs::SetString(kEntryKey + std::to_string(n), playerID + ";" + args);
    PlayerPrefs::SetInt(kCountKey, n + 1);
    PlayerPrefs::Save();
    DebugConsole::LogWarning("SAFE Save card: " + args);
}

void KOTRIL_SafeSaveCards::Restore() {
    auto* game = KOTRIL_GameData::Instance();
    auto* control = KOTRIL_ServerControl::Instance();
    const int me = game && game->Player() ? game->Player()->GetID() : -1;
    // Nothing to send with, or nobody to send for: the queue stays.
    if (me < 0 || !control) return;

    // Read and clear the whole queue first: a replay that fails again queues itself anew.
    struct Entry {
        std::string player, text;
    };
    std::vector<Entry> entries;
    const int count = PlayerPrefs::GetInt(kCountKey, 0);
    for (int n = 0; n < count; ++n) {
        const std::string key = kEntryKey + std::to_string(n);
        const std::string entry = PlayerPrefs::GetString(key, "");
        PlayerPrefs::DeleteKey(key);
        // Only the first semicolon splits: "7;a;b" gives player "7" and text "a;b". An entry
        // without one is dropped.
        const auto semi = entry.find(';');
        if (semi == std::string::npos) continue;
        entries.push_back({entry.substr(0, semi), entry.substr(semi + 1)});
    }
    // Must precede the replay loop: Save appends from index 0 again, and a later reset would lose
    // those entries.
    PlayerPrefs::SetInt(kCountKey, 0);
    PlayerPrefs::Save();

    for (const auto& e : entries) {
        if (e.player == std::to_string(me))
            control->Deck_SaveCard(e.text);
        else
            Save(e.player, e.text);
    }
}
