/*
 * Fills the balance numbers from INI text by walking a table that ties each key to a field. Start
 * picks the source, Load fetches the text from resources or over HTTP, and both ways meet in
 * ReadText, which parses it and hands each table entry to Read. Whatever goes wrong, the numbers
 * already in force stay and loaded becomes true, so code waiting on IsLoaded is not held up by a
 * failed read.
 */
#include "core/model/game_properties.h"

#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/formats/ini.h"
#include "platform/formats/resources.h"
#include "platform/net/http.h"

// The keys in the order the loader reads them.
struct GamePropertiesKeys {
    // kPercent is read as a float and divided by 100 before it is stored; the other two are stored
    // as read.
    enum class Kind { kInt, kFloat, kPercent };
    struct Key {
        const char* section;
        const char* name;
        Kind kind;
        // Exactly one of i and f is set, and kind tells which: i for kInt, f for kFloat and
        // kPercent. An entry with the wrong one would make Read write through a null member
        // pointer.
        int KOTRIL_GameProperties::*i;
        float KOTRIL_GameProperties::*f;
        bool divisor;  // used to divide: a value of 0 or less would break its readers
    };
    using P = KOTRIL_GameProperties;
    // I, F and Pc build entries for the CONFIG section and keep kind and member pointer in step.
    // Keys of another section are written out in full in the table.
    static Key I(const char* name, int P::*m, bool divisor = false) {
        return {"CONFIG", name, Kind::kInt, m, nullptr, divisor};
    }
    static Key F(const char* name, float P::*m, bool divisor = false) {
        return {"CONFIG", name, Kind::kFloat, nullptr, m, divisor};
    }
    static Key Pc(const char* name, float P::*m) {
        return {"CONFIG", name, Kind::kPercent, nullptr, m, false};
    }

    static const std::vector<Key>& All() {
        // Built once, on first use. The text in quotes is the key in the INI file and need not
        // match the field: PERC_POINTS_TO_WINNER fills _PERC_EXP_TO_WINNER, and MAX_LEVEL appears
        // in both PET and ADULT with a different field for each.
        static const std::vector<Key> keys = {
            I("MAX_CARD_LEVEL", &P::_MAX_CARD_LEVEL, true),
            I("MAX_POINTS_FOR_LEVEL", &P::_MAX_POINTS_FOR_LEVEL, true),
            F("POINTS_DIV_DUNGEON", &P::_POINTS_DIV_DUNGEON, true),
            I("POINTS_TO_WINNER", &P::_POINTS_TO_WINNER),
            I("PERC_POINTS_TO_WINNER", &P::_PERC_EXP_TO_WINNER),
            I("PERC_POINTS_TO_LOSER", &P::_PERC_EXP_TO_LOSER),
            I("HELPER_CARD_ATTACK", &P::_HELPER_CARD_ATTACK),
            I("SPECIAL_CARD_EVERY", &P::_SPECIAL_CARD_EVERY),
            I("BLACK_CARD_EVERY", &P::_BLACK_CARD_EVERY, true),
            I("FEEDINT_GAIN_EXP", &P::_FEEDINT_GAIN_EXP),
            I("FEEDING_COUNT", &P::_FEEDING_COUNT),
            I("FEEDING_GAIN_BREAD", &P::_FEEDING_GAIN_BREAD),
            I("FEEDING_GAIN_WATER", &P::_FEEDING_GAIN_WATER),
            I("FEEDING_TIMER_TO_ENABLE_CARD", &P::_FEEDING_TIMER_TO_ENABLE_CARD, true),
            I("DAILY_REWARD_1", &P::_DAILY_REWARD_1),
            I("DAILY_REWARD_2", &P::_DAILY_REWARD_2),
            I("DAILY_REWARD_3", &P::_DAILY_REWARD_3),
            I("DAILY_REWARD_4", &P::_DAILY_REWARD_4),
            I("DAILY_REWARD_5", &P::_DAILY_REWARD_5),
            I("IAP_BAG_1", &P::_IAP_BAG_1),
            I("IAP_BAG_2", &P::_IAP_BAG_2),
            I("IAP_BAG_3", &P::_IAP_BAG_3),
            I("IAP_BAG_4", &P::_IAP_BAG_4),
            I("IAP_VIDEO", &P::_IAP_VIDEO),
            I("IAP_VIDEO_TIME", &P::_IAP_VIDEO_TIME),
            I("NOTIFYTIME_MESSAGE_1", &P::_NOTIFYTIME_MESSAGE_1),
            I("NOTIFYTIME_MESSAGE_2", &P::_NOTIFYTIME_MESSAGE_2),
            I("NOTIFYTIME_MESSAGE_3", &P::_NOTIFYTIME_MESSAGE_3),
            {"PET", "MAX_LEVEL", Kind::kInt, &P::_MAX_LEVEL_FOR_PET, nullptr, false},
            {"ADULT", "MAX_LEVEL", Kind::kInt, &P::_MAX_LEVEL_FOR_ADULT, nullptr, false},
            Pc("BAZAR_SELL_PET", &P::_BAZAR_SELL_PET),
            Pc("BAZAR_SELL_ADULT", &P::_BAZAR_SELL_ADULT),
            Pc("BAZAR_SELL_EVO", &P::_BAZAR_SELL_EVO),
            Pc("BAZAR_SELL_PET_ITA", &P::_BAZAR_SELL_PET_ITA),
            Pc("BAZAR_SELL_ADULT_ITA", &P::_BAZAR_SELL_ADULT_ITA),
            Pc("BAZAR_SELL_EVO_ITA", &P::_BAZAR_SELL_EVO_ITA),
            F("BAZAR_SELL_SPECIAL", &P::_BAZAR_SELL_SPECIAL),
            F("BAZAR_SELL_BLACK", &P::_BAZAR_SELL_BLACK),
            F("BAZAR_SELL_SPECIAL_ITA", &P::_BAZAR_SELL_SPECIAL_ITA),
            F("BAZAR_SELL_BLACK_ITA", &P::_BAZAR_SELL_BLACK_ITA),
            F("COINS_WIN_VS_PLAYER", &P::_COINS_WIN_VS_PLAYER),
            F("COINS_WIN_VS_AI_AND_DUNGEON", &P::_COINS_WIN_VS_AI_AND_DUNGEON),
            F("COINS_DRAW_VS_PLAYER", &P::_COINS_DRAW_VS_PLAYER),
            F("COINS_DRAW_VS_AI_AND_DUNGEON", &P::_COINS_DRAW_VS_AI_AND_DUNGEON),
            F("COINS_LOSE_VS_PLAYER", &P::_COINS_LOSE_VS_PLAYER),
            F("COINS_LOSE_VS_AI_AND_DUNGEON", &P::_COINS_LOSE_VS_AI_AND_DUNGEON),
            F("COINS_WIN_VS_PLAYER_ITA", &P::_COINS_WIN_VS_PLAYER_ITA),
            F("COINS_WIN_VS_AI_AND_DUNGEON_ITA", &P::_COINS_WIN_VS_AI_AND_DUNGEON_ITA),
            F("COINS_DRAW_VS_PLAYER_ITA", &P::_COINS_DRAW_VS_PLAYER_ITA),
            F("COINS_DRAW_VS_AI_AND_DUNGEON_ITA", &P::_COINS_DRAW_VS_AI_AND_DUNGEON_ITA),
            F("COINS_LOSE_VS_PLAYER_ITA", &P::_COINS_LOSE_VS_PLAYER_ITA),
            F("COINS_LOSE_VS_AI_AND_DUNGEON_ITA", &P::_COINS_LOSE_VS_AI_AND_DUNGEON_ITA),
        };
        return keys;
    }

    // Applies one key or leaves its field alone. A missing key is silent, since the text need not
    // list every number; a malformed or forbidden value is logged with its section and name. One
    // bad value does not stop the keys after it.
    static void Read(P& self, const Ini& ini, const Key& key) {
        const std::string where = std::string(key.section) + "/" + key.name;
        if (key.kind == Kind::kInt) {
            const Parsed<int> v = ini.GetInt(key.section, key.name);
            if (v.status == ParseStatus::kMissing) return;
            if (!v.Ok()) {
                DebugConsole::LogWarning("KOTRIL_GameProperties: " + where + " is not a number, kept");
                return;
            }
            // For a divisor, 0 and -5 are refused and the former number stays, so readers can
            // divide without a test of their own.
            if (key.divisor && v.value <= 0) {
                DebugConsole::LogWarning("KOTRIL_GameProperties: " + where + " must be above 0, kept");
                return;
            }
            self.*key.i = v.value;
            return;
        }
        const Parsed<float> v = ini.GetFloat(key.section, key.name);
        if (v.status == ParseStatus::kMissing) return;
        if (!v.Ok()) {
            DebugConsole::LogWarning("KOTRIL_GameProperties: " + where + " is not a number, kept");
            return;
        }
        // Written as a negated comparison so that NaN is refused too; v.value <= 0 would let it
        // through.
        if (key.divisor && !(v.value > 0.0f)) {
            DebugConsole::LogWarning("KOTRIL_GameProperties: " + where + " must be above 0, kept");
            return;
        }
        // A percent of 15 is stored as 0.15, while a plain float of 3 stays 3.
        self.*key.f = key.kind == Kind::kPercent ? v.value / 100.0f : v.value;
    }
};

void KOTRIL_GameProperties::ReadText(std::string_view text) {
    const Ini ini = Ini::Parse(text);
    // One unreadable line rejects the whole text before any field is touched, so the numbers never
    // come half from a broken file.
    if (ini.FirstErrorLine() != 0) {
        DebugConsole::LogError("+ Error read ini file");
        loaded = true;
        return;
    }
    for (const GamePropertiesKeys::Key& key : GamePropertiesKeys::All())
        GamePropertiesKeys::Read(*this, ini, key);
    loaded = true;
}

void KOTRIL_GameProperties::Awake() {
    // A second object leaves before it takes the instance or sets _url, so the first one and its
    // numbers stay in charge.
    if (_instance) {
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(GetGameObject());
    _url = KOTRIL_Urls::kGameProperties;
}

void KOTRIL_GameProperties::Start() {
    // True selects the built-in text and false the download. The choice is made once here, and
    // later calls of Load follow it.
    _downloadConfig = KOTRIL_GameData::OFFLINE;
    Load();
}

void KOTRIL_GameProperties::OnDestroy() {
    // The test matters for a duplicate: its destruction must not unregister the instance that is
    // still alive.
    if (_instance.Get() == this) _instance.Reset();
}

void KOTRIL_GameProperties::Load() {
    if (_downloadConfig) {
        ReadBuiltIn();
        return;
    }
    // _url is filled in Awake, so Load must not run before that.
    StartRoutine(Download(Ref<KOTRIL_GameProperties>(this), _url));
}

void KOTRIL_GameProperties::ReadBuiltIn() {
    const std::optional<std::string> text = Resources::LoadText(_fileINI);
    if (!text) {
        DebugConsole::LogError("+ Error read ini file");
        ::Log::Error("KOTRIL_GameProperties: no built-in text " + _fileINI);
        // Without the resource the defaults, or the numbers of an earlier read, remain in use.
        loaded = true;
        return;
    }
    ReadText(*text);
}

// url is taken by value, so the routine has its own copy for the log even if the component has
// gone by the end of the transfer.
Routine KOTRIL_GameProperties::Download(Ref<KOTRIL_GameProperties> self, std::string url) {
    const float started = Time::realtimeSinceStartup;
    HttpTransfer transfer = Http::Get(url);
    co_await *transfer;
    ::Log::Info("*** query time: " + std::to_string(Time::realtimeSinceStartup - started) + "sec");
    // The transfer can outlast the component; from here on self is used, so the routine stops if
    // it is gone.
    if (!self) co_return;
    if (!transfer->Error().empty()) {
        DebugConsole::LogError("+ Error download " + url);
        // ReadText sets this flag on the other path. Here no text arrived, so it has to be set
        // directly.
        self->loaded = true;
    } else {
        ::Log::Info("*** DOWNLOADED CONFIG");
        ::Log::Reply(transfer->Text());
        self->ReadText(transfer->Text());
    }
    co_await EndOfFrame();
}
