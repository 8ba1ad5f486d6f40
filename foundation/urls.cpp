/*
 * Points the game's server addresses at another origin while the program runs. SetOrigin and
 * SetLocalTestOrigin decide whether an origin is acceptable, and Rebuild then swaps the leading
 * part of each listed field and remembers the new origin for the next swap. A refused origin
 * returns false and changes nothing. The table holds pointers to the fields themselves, so code
 * that copied an address earlier keeps the old one.
 */
#include "foundation/urls.h"

namespace {

// Every field built on the origin; the web pages lie elsewhere and never move.
std::string* const kOnServer[] = {
    &KOTRIL_Urls::kServerPath,
    &KOTRIL_Urls::kServerPing,
    &KOTRIL_Urls::kGameProperties,
    &KOTRIL_Urls::kText,
    &KOTRIL_Urls::kCardsPath,
    &KOTRIL_Urls::kCardsPathUpdate,
    &KOTRIL_Urls::kAdministratorMessagePath,
    &KOTRIL_Urls::kTestLogin,
    &KOTRIL_Urls::kCheckBot,
    &KOTRIL_Urls::kAvatarUpdate,
    &KOTRIL_Urls::kGetUserInfo,
    &KOTRIL_Urls::kRankUpdate,
    &KOTRIL_Urls::kMatchAlert,
    &KOTRIL_Urls::kRecoverPassword,
    &KOTRIL_Urls::kMatchDelete,
    &KOTRIL_Urls::kMatchFilter,
    &KOTRIL_Urls::kAvatarFilter,
    &KOTRIL_Urls::kAvatarFavoriteGET,
    &KOTRIL_Urls::kAvatarFavoriteSET,
    &KOTRIL_Urls::kAvatarFavoriteDELETE,
    &KOTRIL_Urls::kAvatarFavoriteGETbyID,
    &KOTRIL_Urls::kClassificaFilter,
    &KOTRIL_Urls::kNotice,
    &KOTRIL_Urls::kGetAvatar,
    &KOTRIL_Urls::kRegister,
    &KOTRIL_Urls::kLogin,
    &KOTRIL_Urls::kDeck,
    &KOTRIL_Urls::kDeckUpdate,
    &KOTRIL_Urls::kMatch,
    &KOTRIL_Urls::kGetMatchInfo,
    &KOTRIL_Urls::kGetMatchCards,
    &KOTRIL_Urls::kMatchResult,
    &KOTRIL_Urls::kMatchClose,
    &KOTRIL_Urls::kDeckSpecial,
    &KOTRIL_Urls::kDeckAnimal,
    &KOTRIL_Urls::kDeckBlack,
    &KOTRIL_Urls::kGetCountCards,
    &KOTRIL_Urls::kHall,
    &KOTRIL_Urls::kCards,
    &KOTRIL_Urls::kAvatarPing,
    &KOTRIL_Urls::kDestroyCard,
    &KOTRIL_Urls::kAvatarSearch,
    &KOTRIL_Urls::kAvatarAlertChangedVersion,
    &KOTRIL_Urls::kDungeonFileConfig,
    &KOTRIL_Urls::kDeleteAccount,
    &KOTRIL_Urls::kBlackCardCounterAdd,
    &KOTRIL_Urls::kBlackCardCounterGet,
    &KOTRIL_Urls::kBlackCardCounterReset,
    &KOTRIL_Urls::kBlackCardDecrement,
    &KOTRIL_Urls::kCoinsGet,
    &KOTRIL_Urls::kCoinsAdd,
    &KOTRIL_Urls::kCoinsRemove,
    &KOTRIL_Urls::kFidelityReward,
    &KOTRIL_Urls::kFidelityGet,
    &KOTRIL_Urls::kFidelitySet,
    &KOTRIL_Urls::kFidelityReset,
    &KOTRIL_Urls::kDailyGet,
    &KOTRIL_Urls::kDailySet,
    &KOTRIL_Urls::kBazarGetCards,
    &KOTRIL_Urls::kBazarBuyCards,
    &KOTRIL_Urls::kBazarPriceCard,
    &KOTRIL_Urls::kBazarDeck,
    &KOTRIL_Urls::kGetNewCards,
    &KOTRIL_Urls::kResetNewCards,
    &KOTRIL_Urls::kUrlBazardGfx,
    &KOTRIL_Urls::kNotificaUrlNewCard,
    &KOTRIL_Urls::kNotificaUrlNews,
    &KOTRIL_Urls::kNewsUrl,
    &KOTRIL_Urls::kBotCards,
};

}  // namespace

// Accepts plain HTTP to this machine, with an optional port and trailing slashes. The scheme must
// be in lower case; the host may be in any case.
bool KOTRIL_Urls::IsLoopbackHttp(std::string_view origin) {
    constexpr std::string_view kScheme = "http://";
    if (origin.substr(0, kScheme.size()) != kScheme) return false;
    std::string_view rest = origin.substr(kScheme.size());
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    // Only a host and port may remain. With a user part before an @, for instance, the text that
    // looks like the host would not be the host reached.
    if (rest.find_first_of("/@?#\\") != std::string_view::npos) return false;
    std::string_view host = rest;
    std::string_view port;
    // The IPv6 form has colons of its own, so it must be matched before the search for the port's
    // colon.
    if (rest.substr(0, 5) == "[::1]") {
        host = rest.substr(0, 5);
        port = rest.substr(5);
    } else if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon);
    }
    if (!port.empty()) {
        // The size includes the colon, so this allows one to five digits and refuses a colon with
        // nothing after it.
        if (port.size() < 2 || port.size() > 6 || port[0] != ':') return false;
        for (char c : port.substr(1))
            if (c < '0' || c > '9') return false;
    }
    std::string lower(host);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "127.0.0.1" || lower == "[::1]" || lower == "localhost";
}

bool KOTRIL_Urls::SetLocalTestOrigin(std::string_view origin) {
    // Anything that is not loopback HTTP must still pass the HTTPS rule.
    if (!IsLoopbackHttp(origin)) return SetOrigin(origin);
    Rebuild(origin);
    return true;
}

bool KOTRIL_Urls::SetOrigin(std::string_view origin) {
    // The game server is reached over HTTPS only.
    if (origin.substr(0, 8) != "https://" || origin.size() <= 8) return false;
    Rebuild(origin);
    return true;
}

void KOTRIL_Urls::Rebuild(std::string_view origin) {
    std::string next(origin);
    while (!next.empty() && next.back() == '/') next.pop_back();
    // Each field must begin with exactly the current origin: if that has 20 characters, the first
    // 20 are replaced and the path after them stays. A server address left out of the table would
    // keep its old origin.
    for (std::string* field : kOnServer) field->replace(0, _origin.size(), next);
    // Updated last, because the loop needs the old origin's length.
    _origin = std::move(next);
}
