#include "dungeon/dungeon_map.h"

KOTRIL_DungeonMapNode::Avatar* KOTRIL_DungeonMapNode::GetAvatarByData(
    const std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>& data) {
    for (auto& avatar : _avatars)
        if (data && avatar._data == data) return &avatar;
    return nullptr;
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
    return &_rooms[static_cast<std::size_t>(y * _width + x)];
}

KOTRIL_DungeonMapNode* KOTRIL_DungeonMap::GetCurrentRoom() {
    if (_x < 0 && _y < 0) {
        _x = _width / 2;
        _y = _height - 1;
    }
    return Room(_x, _y);
}
