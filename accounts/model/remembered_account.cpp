/*
 * Keeps a single password in the player preferences, sealed on the way in and opened on the way
 * out.
 */
#include "accounts/model/remembered_account.h"

#include "platform/engine/log.h"
#include "platform/services/secrets.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"

namespace {
const char* const kKey = "_pass";
}

void KOTRIL_RememberedAccount::StorePassword(const std::string& pass) {
    const std::string sealed = Secrets(DataFolder::Root()).Seal(pass);
    if (sealed.empty()) {
        // Never fall back to the clear text.
        Log::Warning("The password could not be sealed; it is not remembered");
        // An older entry is removed too; otherwise a later read would return a password that the
        // user has since replaced.
        PlayerPrefs::DeleteKey(kKey);
        return;
    }
    PlayerPrefs::SetString(kKey, sealed);
}

std::optional<std::string> KOTRIL_RememberedAccount::ReadPassword() {
    if (!PlayerPrefs::HasKey(kKey)) return std::nullopt;
    return Secrets(DataFolder::Root()).Open(PlayerPrefs::GetString(kKey));
}

// Like StorePassword, this changes the preferences without saving them.
void KOTRIL_RememberedAccount::ForgetPassword() {
    PlayerPrefs::DeleteKey(kKey);
}
