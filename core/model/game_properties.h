/*
 * Holds each number in a private field with a default and hands it out through a getter of nearly
 * the same name, so callers can read but not change it. The getters work at any time and give the
 * defaults until a read succeeds. GamePropertiesKeys, a friend, is what writes the fields from INI
 * text. A new number therefore needs a field, a getter and an entry in that table.
 */
#pragma once
// The numbers that balance the game, read from an INI text over built-in defaults: online the file
// downloaded from the server's shared files, offline a built-in copy of it.
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

class KOTRIL_GameProperties : public Component {
public:
    // Empty before the first object wakes and after it is destroyed, so test it before use.
    static Ref<KOTRIL_GameProperties> Instance() { return _instance; }
    // Means that a read has ended, not that it succeeded. Load does not clear it, so during a
    // reload it still reports the earlier read.
    bool IsLoaded() const { return loaded; }
    // Reloads from the source chosen at start: the built-in text offline, else a fresh download.
    void Load();
    // Reads one INI text over the values in force; a rejected text changes nothing.
    void ReadText(std::string_view text);

    // The offline INI text, set on the object (a built-in resource path).
    std::string _fileINI = "Config/KOTRIL_Config.txt";

    // This number, MAX_POINTS_FOR_LEVEL, POINTS_DIV_DUNGEON, BLACK_CARD_EVERY and
    // FEEDING_TIMER_TO_ENABLE_CARD are always above 0, because the loader refuses other values for
    // them.
    int MAX_CARD_LEVEL() const { return _MAX_CARD_LEVEL; }
    int MAX_POINTS_FOR_LEVEL() const { return _MAX_POINTS_FOR_LEVEL; }
    float POINTS_DIV_DUNGEON() const { return _POINTS_DIV_DUNGEON; }
    int POINTS_TO_WINNER() const { return _POINTS_TO_WINNER; }
    // The two PERC_ numbers are whole percents, 40 and not 0.40, unlike the BAZAR_SELL_ rates
    // below for pet, adult and evo.
    int PERC_EXP_TO_WINNER() const { return _PERC_EXP_TO_WINNER; }
    int PERC_EXP_TO_LOSER() const { return _PERC_EXP_TO_LOSER; }
    int HELPER_CARD_ATTACK() const { return _HELPER_CARD_ATTACK; }
    // No lower bound is applied when this is read, so 0 or a negative number in the text reaches
    // the callers.
    int SPECIAL_CARD_EVERY() const { return _SPECIAL_CARD_EVERY; }
    int BLACK_CARD_EVERY() const { return _BLACK_CARD_EVERY; }
    int FEEDINT_GAIN_EXP() const { return _FEEDINT_GAIN_EXP; }
    int FEEDING_COUNT() const { return _FEEDING_COUNT; }
    int FEEDING_GAIN_BREAD() const { return _FEEDING_GAIN_BREAD; }
    int FEEDING_GAIN_WATER() const { return _FEEDING_GAIN_WATER; }
    int FEEDING_TIMER_TO_ENABLE_CARD() const { return _FEEDING_TIMER_TO_ENABLE_CARD; }
    int DAILY_REWARD_1() const { return _DAILY_REWARD_1; }
    int DAILY_REWARD_2() const { return _DAILY_REWARD_2; }
    int DAILY_REWARD_3() const { return _DAILY_REWARD_3; }
    int DAILY_REWARD_4() const { return _DAILY_REWARD_4; }
    int DAILY_REWARD_5() const { return _DAILY_REWARD_5; }
    int IAP_BAG_1() const { return _IAP_BAG_1; }
    int IAP_BAG_2() const { return _IAP_BAG_2; }
    int IAP_BAG_3() const { return _IAP_BAG_3; }
    int IAP_BAG_4() const { return _IAP_BAG_4; }
    int IAP_VIDEO() const { return _IAP_VIDEO; }
    int IAP_VIDEO_TIME() const { return _IAP_VIDEO_TIME; }
    int NOTIFYTIME_MESSAGE_1() const { return _NOTIFYTIME_MESSAGE_1; }
    int NOTIFYTIME_MESSAGE_2() const { return _NOTIFYTIME_MESSAGE_2; }
    int NOTIFYTIME_MESSAGE_3() const { return _NOTIFYTIME_MESSAGE_3; }
    int MAX_LEVEL_FOR_PET() const { return _MAX_LEVEL_FOR_PET; }
    int MAX_LEVEL_FOR_ADULT() const { return _MAX_LEVEL_FOR_ADULT; }
    // Has no key or field of its own: it follows MAX_CARD_LEVEL, so raising that limit raises this
    // one as well.
    int MAX_LEVEL_FOR_EVOLUTED() const { return MAX_CARD_LEVEL(); }
    // A fraction ready to multiply with: 10 in the text arrives here as 0.10. The same holds for
    // the adult and evo rates and their _ITA forms.
    float BAZAR_SELL_PET() const { return _BAZAR_SELL_PET; }
    float BAZAR_SELL_ADULT() const { return _BAZAR_SELL_ADULT; }
    float BAZAR_SELL_EVO() const { return _BAZAR_SELL_EVO; }
    float BAZAR_SELL_PET_ITA() const { return _BAZAR_SELL_PET_ITA; }
    float BAZAR_SELL_ADULT_ITA() const { return _BAZAR_SELL_ADULT_ITA; }
    float BAZAR_SELL_EVO_ITA() const { return _BAZAR_SELL_EVO_ITA; }
    // Not a percent: the special and black numbers are handed out exactly as written in the text.
    float BAZAR_SELL_SPECIAL() const { return _BAZAR_SELL_SPECIAL; }
    float BAZAR_SELL_BLACK() const { return _BAZAR_SELL_BLACK; }
    float BAZAR_SELL_SPECIAL_ITA() const { return _BAZAR_SELL_SPECIAL_ITA; }
    float BAZAR_SELL_BLACK_ITA() const { return _BAZAR_SELL_BLACK_ITA; }
    float COINS_WIN_VS_PLAYER() const { return _COINS_WIN_VS_PLAYER; }
    float COINS_WIN_VS_AI_AND_DUNGEON() const { return _COINS_WIN_VS_AI_AND_DUNGEON; }
    float COINS_DRAW_VS_PLAYER() const { return _COINS_DRAW_VS_PLAYER; }
    float COINS_DRAW_VS_AI_AND_DUNGEON() const { return _COINS_DRAW_VS_AI_AND_DUNGEON; }
    float COINS_LOSE_VS_PLAYER() const { return _COINS_LOSE_VS_PLAYER; }
    float COINS_LOSE_VS_AI_AND_DUNGEON() const { return _COINS_LOSE_VS_AI_AND_DUNGEON; }
    // The _ITA numbers have keys of their own. Changing a plain number in the text leaves its _ITA
    // partner as it was, so both need an entry to move together.
    float COINS_WIN_VS_PLAYER_ITA() const { return _COINS_WIN_VS_PLAYER_ITA; }
    float COINS_WIN_VS_AI_AND_DUNGEON_ITA() const { return _COINS_WIN_VS_AI_AND_DUNGEON_ITA; }
    float COINS_DRAW_VS_PLAYER_ITA() const { return _COINS_DRAW_VS_PLAYER_ITA; }
    float COINS_DRAW_VS_AI_AND_DUNGEON_ITA() const { return _COINS_DRAW_VS_AI_AND_DUNGEON_ITA; }
    float COINS_LOSE_VS_PLAYER_ITA() const { return _COINS_LOSE_VS_PLAYER_ITA; }
    float COINS_LOSE_VS_AI_AND_DUNGEON_ITA() const { return _COINS_LOSE_VS_AI_AND_DUNGEON_ITA; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Lets the key table take pointers to the private fields below.
    friend struct GamePropertiesKeys;
    // Static with a Ref, so the routine can find out after the transfer whether its object still
    // exists.
    static Routine Download(Ref<KOTRIL_GameProperties> self, std::string url);
    void ReadBuiltIn();

    static inline Ref<KOTRIL_GameProperties> _instance;
    // Set in Start from the offline flag; true means the built-in text is read.
    bool _downloadConfig = false;
    bool loaded = false;
    std::string _url;

    // The defaults, which stand for keys that the text leaves out. Those the table marks as
    // divisors start above 0, so that rule holds before any text is read.
    int _MAX_CARD_LEVEL = 99;
    int _MAX_POINTS_FOR_LEVEL = 10;
    float _POINTS_DIV_DUNGEON = 2.0f;
    int _POINTS_TO_WINNER = 100;
    int _PERC_EXP_TO_WINNER = 100;
    int _PERC_EXP_TO_LOSER = 40;
    int _HELPER_CARD_ATTACK = 5;
    int _SPECIAL_CARD_EVERY = 10;
    int _BLACK_CARD_EVERY = 100;
    int _FEEDINT_GAIN_EXP = 2;
    int _FEEDING_COUNT = 5;
    int _FEEDING_GAIN_BREAD = 5;
    int _FEEDING_GAIN_WATER = 5;
    int _FEEDING_TIMER_TO_ENABLE_CARD = 10;
    int _DAILY_REWARD_1 = 10;
    int _DAILY_REWARD_2 = 20;
    int _DAILY_REWARD_3 = 40;
    int _DAILY_REWARD_4 = 100;
    int _DAILY_REWARD_5 = 200;
    int _IAP_BAG_1 = 150;
    int _IAP_BAG_2 = 300;
    int _IAP_BAG_3 = 1500;
    int _IAP_BAG_4 = 10000;
    int _IAP_VIDEO = 5;
    int _IAP_VIDEO_TIME = 3600;
    int _NOTIFYTIME_MESSAGE_1 = 86400;
    int _NOTIFYTIME_MESSAGE_2 = 259200;
    int _NOTIFYTIME_MESSAGE_3 = 10800;
    // The loader does not compare the pet, adult and card limits with one another, so a text that
    // changes one should keep their order, here 33, 66 and 99.
    int _MAX_LEVEL_FOR_PET = 33;
    int _MAX_LEVEL_FOR_ADULT = 66;
    // Defaults are given in stored form: 0.10 here equals 10 in the text.
    float _BAZAR_SELL_PET = 0.10f;
    float _BAZAR_SELL_ADULT = 0.15f;
    float _BAZAR_SELL_EVO = 0.20f;
    float _BAZAR_SELL_PET_ITA = 0.20f;
    float _BAZAR_SELL_ADULT_ITA = 0.30f;
    float _BAZAR_SELL_EVO_ITA = 0.40f;
    float _BAZAR_SELL_SPECIAL = 1.0f;
    float _BAZAR_SELL_BLACK = 3.0f;
    float _BAZAR_SELL_SPECIAL_ITA = 1.0f;
    float _BAZAR_SELL_BLACK_ITA = 3.0f;
    float _COINS_WIN_VS_PLAYER = 20.0f;
    float _COINS_WIN_VS_AI_AND_DUNGEON = 3.0f;
    float _COINS_DRAW_VS_PLAYER = 10.0f;
    float _COINS_DRAW_VS_AI_AND_DUNGEON = 1.0f;
    float _COINS_LOSE_VS_PLAYER = 3.0f;
    // Zero is a valid amount here, as the coin numbers are not divisors.
    float _COINS_LOSE_VS_AI_AND_DUNGEON = 0.0f;
    float _COINS_WIN_VS_PLAYER_ITA = 20.0f;
    float _COINS_WIN_VS_AI_AND_DUNGEON_ITA = 3.0f;
    float _COINS_DRAW_VS_PLAYER_ITA = 10.0f;
    float _COINS_DRAW_VS_AI_AND_DUNGEON_ITA = 1.0f;
    float _COINS_LOSE_VS_PLAYER_ITA = 3.0f;
    float _COINS_LOSE_VS_AI_AND_DUNGEON_ITA = 0.0f;
};
