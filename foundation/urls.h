/*
 * Builds the game's server addresses during static initialisation, by joining the origin with one
 * of two base paths and a file name, and holds them as plain strings that callers read directly. A
 * few web page addresses are written out whole and do not depend on the origin. Because each
 * string is a finished copy, a new origin reaches it only when the string is built again. The
 * origin therefore has to be settled before the first request, and an address copied elsewhere
 * earlier keeps the old one.
 */
#pragma once
// Every address the game contacts. Script addresses are the script base followed by the script's
// file name; content addresses end where callers append a file name.
#include <string>
#include <string_view>

// Everything is static, so no instance is needed. The addresses are public and not const, and
// nothing here locks them: change the origin before other threads start reading.
class KOTRIL_Urls {
public:
    // The game server's origin (scheme and host). Both bases below share it.
    static constexpr std::string_view kDefaultOrigin = "https://game.example.com";
    // Rebuilds the table from another origin; the program calls it once at start (--server), tests
    // point it at their loopback server. Anything but an https origin is refused.
    static bool SetOrigin(std::string_view origin);
    // For a test server on this computer only: a plain http origin whose host is 127.0.0.1, [::1] or
    // localhost (no user part). Every other server is reached over https.
    static bool IsLoopbackHttp(std::string_view origin);
    // Sets such an origin, or any https one as SetOrigin does.
    static bool SetLocalTestOrigin(std::string_view origin);
    // Hands out a reference to the live string, so a caller that needs the origin from before a
    // change has to copy it.
    static const std::string& Origin() { return _origin; }

private:
    // Must stay declared above the address table. The initialisers below call S and C, which read
    // this string, and inline statics of a class are initialised in the order they are declared;
    // moved below the table, it would be read before it exists.
    static inline std::string _origin{kDefaultOrigin};
    // S and C read _origin at the moment they are called, so a rebuild through them needs _origin
    // assigned first and the addresses after it.
    static void Rebuild(std::string_view origin);
    // Joins the parts as they are, so the origin must have no trailing slash and the script no
    // leading one: "text.php" becomes the origin plus "/qv/scripts/text.php". Nothing is
    // percent-encoded here.
    static std::string S(const char* script) { return _origin + "/qv/scripts/" + script; }
    // Same joining rule as S, for content files instead of scripts: "news.xml" becomes the origin
    // plus "/qvgame/news.xml".
    static std::string C(const char* path) { return _origin + "/qvgame/" + path; }

public:
    static inline std::string kServerPath = S("");
    static inline std::string kFacebookGroup = "https://www.example.com/kotril/group";
    static inline std::string kFacebookPage = "https://www.example.com/kotril/page";
    static inline std::string kServerPing = S("test_connection.php");
    static inline std::string kSitoUfficiale = "https://www.example.com/kotril/";
    // Copies the string above, so it must stay below it; assigning one later does not change the
    // other.
    static inline std::string kFAQ = kSitoUfficiale;
    static inline std::string kMoreGames = "https://www.example.com/games/";
    static inline std::string kVelmora = "https://www.example.org/velmora/";
    static inline std::string kGameProperties = C("~files/~developer/~shared/KOTRIL_Config.txt");
    static inline std::string kText = S("text.php");
    static inline std::string kCardsPath = C("cards/");
    static inline std::string kCardsPathUpdate = C("cards/update");
    // The administrator message loader appends its file name directly, so this has to end in a
    // slash.
    static inline std::string kAdministratorMessagePath = C("");
    static inline std::string kNewCard = "https://www.example.com/kotril/new-cards";
    // Ends in an open query, so the caller appends the user name, already percent-encoded: a raw
    // "&" in it would start another parameter.
    static inline std::string kTestLogin = S("login.php?username=");
    static inline std::string kCheckBot = S("check_bot.php");
    static inline std::string kAvatarUpdate = S("avatar_update.php");
    static inline std::string kGetUserInfo = S("get_user_info.php");
    static inline std::string kRankUpdate = S("rank_update.php");
    static inline std::string kMatchAlert = S("match_alert.php");
    static inline std::string kRecoverPassword = S("recover_password.php");
    static inline std::string kMatchDelete = S("match_delete.php");
    static inline std::string kMatchFilter = S("match_filter.php");
    static inline std::string kAvatarFilter = S("avatar_filter.php");
    static inline std::string kAvatarFavoriteGET = S("avatar_get_favourite.php");
    static inline std::string kAvatarFavoriteSET = S("avatar_set_favourite.php");
    static inline std::string kAvatarFavoriteDELETE = S("avatar_delete_favourite.php");
    static inline std::string kAvatarFavoriteGETbyID = S("avatar_get_favourite_by_id.php");
    static inline std::string kClassificaFilter = S("rank.php");
    static inline std::string kNotice = S("notice.php");
    static inline std::string kGetAvatar = S("get_avatar.php");
    static inline std::string kRegister = S("register.php");
    // The same script as kTestLogin, but without the query part.
    static inline std::string kLogin = S("login.php");
    static inline std::string kDeck = S("deck.php");
    static inline std::string kDeckUpdate = S("deck_update.php");
    static inline std::string kMatch = S("match.php");
    static inline std::string kGetMatchInfo = S("get_match_info.php");
    static inline std::string kGetMatchCards = S("get_match_cards.php");
    static inline std::string kMatchResult = S("match_result.php");
    static inline std::string kMatchClose = S("match_close.php");
    static inline std::string kDeckSpecial = S("deck_special.php");
    static inline std::string kDeckAnimal = S("deck_animal.php");
    static inline std::string kDeckBlack = S("deck_black.php");
    static inline std::string kGetCountCards = S("get_count_cards.php");
    static inline std::string kHall = S("hall.php");
    static inline std::string kCards = S("cards.php");
    static inline std::string kAvatarPing = S("avatar_ping.php");
    static inline std::string kDestroyCard = S("destroy_card.php");
    static inline std::string kAvatarSearch = S("avatar_search.php");
    static inline std::string kAvatarAlertChangedVersion = S("alert_version_changed.php");
    // The folder that also holds the kGameProperties file; the trailing slash lets a file name
    // follow directly.
    static inline std::string kDungeonFileConfig = C("~files/~developer/~shared/");
    static inline std::string kDeleteAccount = S("user_postdelete.php");
    static inline std::string kBlackCardCounterAdd = S("blackcard_counter_add.php");
    static inline std::string kBlackCardCounterGet = S("blackcard_counter_get.php");
    static inline std::string kBlackCardCounterReset = S("blackcard_counter_reset.php");
    static inline std::string kBlackCardDecrement = S("blackcard_counter_update.php");
    static inline std::string kCoinsGet = S("get_coins.php");
    static inline std::string kCoinsAdd = S("add_coins.php");
    static inline std::string kCoinsRemove = S("remove_coins.php");
    static inline std::string kFidelityReward = S("reward_fidelity.php");
    static inline std::string kFidelityGet = S("fidelity_counter_get.php");
    static inline std::string kFidelitySet = S("fidelity_counter_set.php");
    static inline std::string kFidelityReset = S("fidelity_counter_reset.php");
    static inline std::string kDailyGet = S("daily_get.php");
    static inline std::string kDailySet = S("daily_set.php");
    static inline std::string kBazarGetCards = S("bazar_get_cards.php");
    static inline std::string kBazarBuyCards = S("bazar_buy_card.php");
    static inline std::string kBazarPriceCard = S("bazar_price.php");
    static inline std::string kBazarDeck = S("deck_bazar.php");
    static inline std::string kGetNewCards = S("get_new_cards.php");
    static inline std::string kResetNewCards = S("reset_new_cards.php");
    static inline std::string kUrlBazardGfx = C("cards/~bazar/");
    static inline std::string kNotificaUrlNewCard = C("notifynewcards.txt");
    static inline std::string kNotificaUrlNews = C("notifynews.txt");
    static inline std::string kNewsUrl = C("news.xml");
    static inline std::string kBotCards = S("get_bots_cards.php");
};
