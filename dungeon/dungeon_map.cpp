/*
 * Keeps the loaded maze as one flat array of rooms and finds a room's opponents by the identity of
 * their record. A defeat travels from the room through the shared maze instance to the saver,
 * which gets the whole maze and not just the changed room.
 */
#include "dungeon/dungeon_map.h"

#include "platform/engine/log.h"

KOTRIL_DungeonMapNode::Avatar* KOTRIL_DungeonMapNode::GetAvatarByData(
    const std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>& data) {
    // Records match by pointer, not by content, and a null record finds nothing even if an avatar
    // holds a null one.
    for (auto& avatar : _avatars)
        if (data && avatar._data == data) return &avatar;
    return nullptr;
}

void KOTRIL_DungeonMapNode::SetAvatarDefeat(const std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>& data) {
    Avatar* avatar = GetAvatarByData(data);
    if (!avatar) {
        Log::Warning("*** dungeon: the beaten opponent is not in this room");
        return;
    }
    avatar->_defeat = true;
    if (KOTRIL_DungeonMap* map = KOTRIL_DungeonMap::GetInstance()) map->Save();
}

void KOTRIL_DungeonMap::Save() {
    if (saver)
        saver(*this);
    else
        Log::Warning("*** dungeon: no maze file to save to");
}

KOTRIL_DungeonMap* KOTRIL_DungeonMap::GetInstance() {
    return _instance.get();
}

void KOTRIL_DungeonMap::SetInstance(std::shared_ptr<KOTRIL_DungeonMap> map) {
    _instance = std::move(map);
}

KOTRIL_DungeonMap::KOTRIL_DungeonMap(int width, int height)
    : _width(width), _height(height), _rooms(static_cast<std::size_t>(width * height)) {}

KOTRIL_DungeonMapNode* KOTRIL_DungeonMap::Room(int x, int y) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return nullptr;
    // Rows lie one after another: in a maze 5 wide, (2, 3) is index 3 * 5 + 2 = 17.
    return &_rooms[static_cast<std::size_t>(y * _width + x)];
}

KOTRIL_DungeonMapNode* KOTRIL_DungeonMap::GetCurrentRoom() {
    if (_x < 0 && _y < 0) {
        _x = _width / 2;
        _y = _height - 1;
    }
    return Room(_x, _y);
}
