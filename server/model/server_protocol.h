/*
 * Defines the nested records that make up a parsed reply and declares the static parsers that fill
 * them. A caller passes the reply text to the parser for its command, checks the returned pointer,
 * and then looks at _error and at the record that parser fills. The records hang off RESULT
 * through shared_ptr, so they can outlive the reply. Avatars also have a saved form, written and
 * read through Util_File.
 */
#pragma once
// The records server replies are read into, the reply parsers and the error codes with their texts.
// A parser returns null for "no result"; a payload record that was not in the reply stays null.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A forward declaration is enough because AVATAR takes Util_File only by reference.
class Util_File;

class KOTRIL_ServerProtocol {
public:
    // Negative values are failures and 0 is success. ERROR::_id holds a plain int, so comparing it
    // with these needs a cast.
    enum class ERRORTYPE : std::int32_t {
        kOK = 0,
        kERROR_LOGIN = -1,
        kERROR_LOAD_DECK = -2,
        kERROR_UPDATE_DECK = -3,
        kERROR_REGISTER_USER = -4,
        kERROR_REGISTER_PASSWORD = -5,
        kERROR_REGISTER_PROFANITY = -6,
        kERROR_LOGIN_AVATAR_DONT_EXIST = -7,
        kERROR_MATCH_JUST_EXIST = -8,
        kERROR_CREATE_MATCH = -9,
        kERROR_CREATE_NOT_FOUND = -10,
        kERROR_RECOVER_PASSWORD_ERROR = -12,
        kERROR_GET_AVATAR = -20,
        kERROR_UPDATE_AVATAR = -21,
        kERROR_INFO_AVATAR = -22,
        kERROR_CARD_NOT_FOUND = -23,
        kERROR_ARCADE_ERROR_GET_MATCH_CARDS = -100,
        kERROR_ARCADE_ERROR_LOCAL_CARD = -101,
        kERROR_ARCADE_ERROR_REMOTE_CARD = -102,
        kERROR_ARCADE_ERROR_GET_INFO_MATCH = -103,
        kERROR_ARCADE_ERROR_SAVE_RESULT = -110,
        kERROR_ARCADE_ERROR_SPECIAL_CARD = -120,
        kERROR_ARCADE_GET_USER = -130,
        kERROR_ARCADE_GET_MATCH = -131,
        kERROR_RANK_ERROR = -200,
    };

    // One player, used for login, hall lists and saved data. The login parser fills only the id,
    // the name and up to four indexes; the rest keep these defaults, where an index of -1 means no
    // value was read.
    struct AVATAR {
        std::string _name;
        // In the leaderboard's _userAvatar this holds the player's place instead of an id.
        int _id = -1;
        int _exp = 0;
        // The player list reader stores 1 for m and 2 for any other text.
        int _grender = 1;
        int _index_head = -1;
        int _index_body = -1;
        int _index_legs = -1;
        int _index_hair = -1;
        int _index_gadget = -1;
        int _index_color = -1;
        int _challenge_win = 0;
        int _challenge_lose = 0;
        int _challenge_draw = 0;
        bool _online = false;
        bool _gold = false;
        // 1.0 remains when a leaderboard entry has no version, while the player list and carousel
        // store 0 in that case.
        float _version = 1.0f;
        bool _isBot = false;
        bool _dungeon = false;  // never stored

        std::string ToString() const;
        // Has to keep the same field order as Read, which takes the values by position.
        void Write(Util_File& handle) const;
        void Read(Util_File& handle);
        // Sets _grender and the six indexes; id, name and scores stay as they were.
        void SetRandom();
    };

    struct MESSAGE {
        std::string _value;
    };
    struct ERROR {
        int _id = 0;
    };
    // Made only for text that did not parse as XML: _error is the parser's failure label and _file
    // the complete text.
    struct XML {
        std::string _error;
        std::string _file;
    };
    struct PLAYER {
        std::shared_ptr<AVATAR> _avatar;
    };
    // The login parser attaches LOGIN, PLAYER and AVATAR together, so a non-null _login from it
    // has both inner pointers set.
    struct LOGIN {
        std::shared_ptr<PLAYER> _player;
    };
    // Each entry puts an @ before each of the 18 attribute values, so it starts with @ and the id.
    struct DECK {
        std::vector<std::string> _cards;
    };
    struct UPDATE {
        int _count = 0;
    };
    struct REGISTER {
        bool _done = false;
    };
    struct CREATE_MATCH {
        int _id = -1;
    };
    struct GAME_CARDS {
        std::vector<std::string> _cards;
        // The same cards as _cards, in order, each followed by a newline.
        std::string _args;
    };
    struct GAME_RESULT {
        bool _done = false;
    };
    struct MATCH_INFO {
        int _user_id1 = 0;
        std::string _user_name1;
        int _user_id2 = 0;
        std::string _user_name2;
    };
    struct SPECIAL_CARD {
        std::string _card;
    };
    struct ANIMAL_CARD {
        std::string _card;
    };
    struct BLACK_CARD {
        std::string _card;
    };
    struct CLOSE_MATCH {
        bool _done = false;
    };
    struct FILTER_MATCH {
        struct Data {
            int _matchId = 0;
            int _user1_id = 0;
            int _user2_id = 0;
            int _user1_score = 0;
            int _user2_score = 0;
            float _version1 = 0.0f;
            float _version2 = 0.0f;
            std::string _user1_name;
            std::string _user2_name;
            // Kept as the reply's text, unparsed; empty when absent.
            std::string _date;
        };
        std::vector<Data> _matches;
    };
    struct HALL_AVATARS {
        std::vector<std::shared_ptr<AVATAR>> _avatars;
        // Set only by the leaderboard parser, and only when the player's place lies beyond the
        // requested count.
        std::shared_ptr<AVATAR> _userAvatar;
    };

    // The envelope step fills _message, _error and _xml; each parser then adds its own record.
    struct RESULT {
        // Stays false when the deck reply lacks the flag or the flag does not read as a boolean.
        bool _thereAreIncompatibleCards = false;
        std::shared_ptr<MESSAGE> _message;
        std::shared_ptr<ERROR> _error;
        std::shared_ptr<LOGIN> _login;
        std::shared_ptr<XML> _xml;
        std::shared_ptr<DECK> _deck;
        std::shared_ptr<UPDATE> _update;
        std::shared_ptr<REGISTER> _register;
        std::shared_ptr<CREATE_MATCH> _createMatch;
        std::shared_ptr<GAME_CARDS> _gameCards;
        std::shared_ptr<GAME_RESULT> _gameResult;
        std::shared_ptr<MATCH_INFO> _infoMatch;
        std::shared_ptr<SPECIAL_CARD> _specialCard;
        std::shared_ptr<ANIMAL_CARD> _animalCard;
        std::shared_ptr<BLACK_CARD> _blackCard;
        std::shared_ptr<CLOSE_MATCH> _closeMatch;
        std::shared_ptr<FILTER_MATCH> _filterMatch;
        std::shared_ptr<HALL_AVATARS> _hallAvatars;
    };
    using Result = std::shared_ptr<RESULT>;

    // Attributes of a deck reply's card, in card-line order (the stored offline deck uses them too).
    static constexpr std::array<const char*, 18> kCardAttributes = {"id",
                                                                    "grender",
                                                                    "id_text",
                                                                    "type",
                                                                    "animal_png",
                                                                    "background_png",
                                                                    "attack",
                                                                    "defense",
                                                                    "exp",
                                                                    "multi_exppet",
                                                                    "multi_expadult",
                                                                    "multi_expevolved",
                                                                    "att_max",
                                                                    "def_max",
                                                                    "exp_progress",
                                                                    "feeding_count_bread",
                                                                    "feeding_count_water",
                                                                    "digital"};

    static std::string ReturnStringError(int id);

    static Result Parse_CommandLogin(const std::string& text);
    static Result Parse_DeckCommand(const std::string& text);
    static Result Parse_UpdateCommand(const std::string& text);
    static Result Parse_CommandRegister(const std::string& text);
    static Result Parse_CommandCreateMatch(const std::string& text);
    static Result Parse_CommandGameGetInfoMatch(const std::string& text);
    static Result Parse_CommandGameGetCards(const std::string& text);
    static Result Parse_CommandGameSaveResult(const std::string& text);
    static Result Parse_CommandGameCloseMatch(const std::string& text);
    static Result Parse_CommandGameSpecialCard(const std::string& text);
    static Result Parse_CommandGameAnimalCard(const std::string& text);
    static Result Parse_CommandGameBlackCard(const std::string& text);

    // Hall lists.
    static Result Parse_CommandFilterMatch(const std::string& text);
    // args is the reply text; count is compared with the player's own place to decide whether
    // _userAvatar is needed.
    static Result Parse_CommandFilterClassifica(const std::string& args, int count);
    static Result Parse_CommandFilterAvatar(const std::string& text);
    // Stops at 11 kept entries and, unlike Parse_CommandFilterAvatar, keeps players with an empty
    // name.
    static Result Parse_CommandAvatars(const std::string& text);
};
