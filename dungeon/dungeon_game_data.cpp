/*
 * Holds the dungeon configuration that is shared through one static instance. Parameter texts are
 * parsed once, when a Value is made, so reading an integer later is only a lookup and a check of
 * its flag. A card pack or parameter that cannot be found is logged, and the caller gets null or
 * 0.
 */
#include "dungeon/dungeon_game_data.h"

#include "core/records/card_properties.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/formats/number.h"

// The pointer does not own the configuration: after SetInstance installs another one, a pointer
// kept from before may be dangling.
KOTRIL_DungeonGameData* KOTRIL_DungeonGameData::GetInstance() {
    return _instance.get();
}

KOTRIL_DungeonGameData::KOTRIL_DungeonGameData() : _parameters(DefaultMatchParameters()) {}

void KOTRIL_DungeonGameData::SetInstance(std::shared_ptr<KOTRIL_DungeonGameData> data) {
    _instance = std::move(data);
}

// The first pack with the name wins. The result points into _cardPacks, so it must not be kept
// while packs are added or removed.
KOTRIL_DungeonGameData::CardPack* KOTRIL_DungeonGameData::GetCardPackByName(const std::string& tag) {
    for (auto& pack : _cardPacks)
        if (pack._name == tag) return &pack;
    Log::Error("*** Error cannot found card pack " + tag);
    return nullptr;
}

std::optional<std::string> KOTRIL_DungeonGameData::CardPack::GetRandomCardByType(int type) const {
    // Only the lines that can be drawn: redrawing until one fits never ends on a pack without them.
    std::vector<const std::string*> usable;
    for (const auto& line : _cards) {
        // Type 0 accepts every line without parsing it.
        if (type == 0) {
            usable.push_back(&line);
            continue;
        }
        KOTRIL_CardProperties card;
        card.InitFromString(line);
        if (static_cast<int>(card.Type()) == type) usable.push_back(&line);
    }
    if (usable.empty()) return std::nullopt;
    const float last = static_cast<float>(usable.size() - 1);
    int index = static_cast<int>(Random::NormalInt(0, static_cast<int>(last), 0.6f));
    // The draw is held within the list: with five usable lines the index stays between 0 and 4,
    // whatever number comes back.
    if (index < 0) index = 0;
    if (index >= static_cast<int>(usable.size())) index = static_cast<int>(usable.size()) - 1;
    return *usable[index];
}

// "7" gives the integer 7 and the float 7. "2.5" is not a whole integer, so _isInt is false and
// _int is 0, while _float is 2.5. Text that is no number at all gives 0 for both.
KOTRIL_DungeonGameData::Value KOTRIL_DungeonGameData::Value::FromText(const std::string& text) {
    Value v;
    v._string = text;
    const auto i = Number::ParseInt(text);
    v._isInt = i.Ok();
    v._int = i.Or(0);
    v._float = Number::ParseFloat(text).Or(static_cast<float>(v._int));
    v._bool = Number::ParseBool(text).Or(false);
    return v;
}

int KOTRIL_DungeonGameData::Parameters::GetInt(const std::string& name) const {
    const auto it = Values.find(name);
    if (it == Values.end()) {
        Log::Warning("*** dungeon parameter missing: " + name + "; reading 0");
        return 0;
    }
    // _int is already 0 for such a text; the branch is here so that the warning can quote what was
    // found.
    if (!it->second._isInt) {
        Log::Warning("*** dungeon parameter not an integer: " + name + " = \"" + it->second._string +
                     "\"; reading 0");
        return 0;
    }
    return it->second._int;
}

KOTRIL_DungeonGameData::Parameters KOTRIL_DungeonGameData::DefaultMatchParameters() {
    Parameters p;
    const std::pair<const char*, const char*> values[] = {
        {"cerberoExp", "10"},
        {"minCerberoPower", "6"},
        {"maxCerberoPower", "12"},
        {"minCerberoMaxAttackToAdd", "5"},
        {"maxCerberoMaxDefenceToAdd", "5"},
        {"minRandomCerberoCardFromExpPlayer", "-2"},
        {"maxRandomCerberoCardFromExpPlayer", "3"},
        {"minRandomMasterCardFromExpPlayer", "-1"},
        {"maxRandomMasterCardFromExpPlayer", "2"},
    };
    // The texts must go through FromText: a Value written as {"10"} would hold only the string,
    // with _isInt false, and GetInt would read it as 0.
    for (const auto& [name, text] : values) p.Values[name] = Value::FromText(text);
    return p;
}
