/*
 * Draws a find mission's family, name and picture indices at random, and turns stored family and
 * name indices into text numbers. The draws and the lookups share the same tables, so an index can
 * be stored in a mission record and looked up later. The picture names are parsed on the first
 * call to Pictures and kept for the rest of the run.
 */
#include "dungeon/model/dungeon_mission_objects.h"

#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/formats/resources.h"
#include "server/model/offline_deck.h"

int KOTRIL_DungeonMissionObjects::GetObjectType() {
    return Random::NormalInt(0, static_cast<int>(Type.size()) - 1);
}

int KOTRIL_DungeonMissionObjects::GetObjectName() {
    return Random::NormalInt(0, kNameCount - 1);
}

int KOTRIL_DungeonMissionObjects::GetObjectIndexByType(int) {
    return Random::NormalInt(1, 3) - 1;
}

int KOTRIL_DungeonMissionObjects::TypeText(int type) {
    // The sign is tested before the cast, since a negative index would become a huge std::size_t.
    if (type >= 0 && type < static_cast<int>(Type.size())) return Type[static_cast<std::size_t>(type)];
    Log::Warning("*** dungeon: find-object family " + std::to_string(type) + " is outside the table");
    return -1;
}

int KOTRIL_DungeonMissionObjects::NameText(int name) {
    if (name >= 0 && name < kNameCount) return kFirstName + name;
    Log::Warning("*** dungeon: find-object name " + std::to_string(name) + " is outside the table");
    return -1;
}

const std::vector<std::vector<std::string>>& KOTRIL_DungeonMissionObjects::Pictures() {
    // One family per line, its picture names separated by ";".
    static const std::vector<std::vector<std::string>> pictures = [] {
        std::vector<std::vector<std::string>> families;
        for (const std::string& line :
             KOTRIL_OfflineDeck::Split(Resources::LoadText("Xmls/dungeon_objects").value_or(""), '\n'))
            if (line[0] != '#') families.push_back(KOTRIL_OfflineDeck::Split(line, ';'));
        return families;
    }();
    return pictures;
}
