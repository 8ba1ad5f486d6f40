#include "dungeon/dungeon_game_data.h"

#include "core/records/card_properties.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

KOTRIL_DungeonGameData* KOTRIL_DungeonGameData::GetInstance() {
    return _instance.get();
}

void KOTRIL_DungeonGameData::SetInstance(std::shared_ptr<KOTRIL_DungeonGameData> data) {
    _instance = std::move(data);
}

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
    if (index < 0) index = 0;
    if (index >= static_cast<int>(usable.size())) index = static_cast<int>(usable.size()) - 1;
    return *usable[index];
}
