/*
 * Ties a room picture to its map node and finds places to stand in it. MapNode stores the node,
 * works out whether an opponent still stands, then shows and opens doors side by side through
 * Door. The locator searches read the scene directly: a locator's child count decides whether it
 * is free.
 */
#include "dungeon/dungeon_room.h"

#include "dungeon/dungeon_door.h"
#include "dungeon/model/dungeon_map.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"

KOTRIL_DungeonDoor* KOTRIL_DungeonRoom::Door(int side) const {
    switch (side) {
        case 0:
            return Left();
        case 1:
            return Right();
        case 2:
            return Up();
        case 3:
            return Down();
        default:
            return nullptr;
    }
}

void KOTRIL_DungeonRoom::MapNode(KOTRIL_DungeonMapNode* node) {
    _mapNode = node;
    if (!node) return;
    bool nobodyStands = true;
    // An empty avatar list leaves this true, so a room without opponents has its doors opened.
    for (const auto& avatar : node->_avatars) nobodyStands = nobodyStands && avatar->_defeat;
    // Offsets in Door's order; up is y - 1 because row 0 is on top.
    static constexpr int kDx[] = {-1, 1, 0, 0}, kDy[] = {0, 0, -1, 1};
    for (int side = 0; side < 4; ++side) {
        KOTRIL_DungeonDoor* door = Door(side);
        if (!door || !node->_doors[static_cast<std::size_t>(side)]) continue;
        door->GetGameObject()->SetActive(true);
        const KOTRIL_DungeonMap* map = KOTRIL_DungeonMap::GetInstance();
        const KOTRIL_DungeonMapNode* next =
            map ? map->GetRoom(node->_x + kDx[side], node->_y + kDy[side]) : nullptr;
        // Without a map or a neighbour, the opponents alone decide.
        if ((next && next->IsVisited()) || nobodyStands) door->Open();
    }
}

GameObject* KOTRIL_DungeonRoom::GetLocatorByName(const std::string& name) const {
    for (const auto& locator : _locators)
        if (locator && locator->Name() == name) return locator.Get();
    return nullptr;
}

GameObject* KOTRIL_DungeonRoom::GetRandomLocator() const {
    // Drawn among the free ones only, so that a full room ends the search.
    std::vector<GameObject*> free;
    for (const auto& locator : _locators)
        if (locator && locator->ChildCount() == 0) free.push_back(locator.Get());
    if (free.empty()) return nullptr;
    const int n = static_cast<int>(free.size());
    // With 3 free locators the draw spans 0 to 2999, and dividing by 1000 gives 0, 1 or 2.
    return free[static_cast<std::size_t>(Random::Range(0, n * 1000 - 1) / 1000)];
}
