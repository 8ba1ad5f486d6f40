#pragma once
// The maze being explored and its rooms. Only what the match requests use.
#include <functional>
#include <memory>
#include <vector>

#include "core/records/card_properties.h"
#include "server/server_protocol.h"

// The kind of totem a room's opponent stands for.
enum class KOTRIL_DungeonTotemType { kNone = 0, kLand, kAmphibia, kWater, kFlying, kInsects, kPrehistoric };

// A generated opponent of a room (also the arena master on show).
struct KOTRIL_DungeonMapNodeAvatar {
    std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> _data;
    std::vector<std::shared_ptr<KOTRIL_CardProperties>> _cards;
    bool _isTotem = false;
    // Kept as a plain number: saved maze files may carry a type this build does not know.
    int _totemType = static_cast<int>(KOTRIL_DungeonTotemType::kNone);
    int _dungeonGfxID = -1;  // below 0: no dungeon background
    bool _defeat = false;
};

class KOTRIL_DungeonMapNode {
public:
    using Avatar = KOTRIL_DungeonMapNodeAvatar;
    using TotemType = KOTRIL_DungeonTotemType;

    // The room's opponent holding that very record, or null.
    Avatar* GetAvatarByData(const std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>& data);
    // Marks the room's first opponent holding that very record as beaten and saves the maze; a record
    // that is not in the room changes nothing.
    void SetAvatarDefeat(const std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>& data);

    std::vector<Avatar> _avatars;
};

class KOTRIL_DungeonMap {
public:
    // The maze loaded last; null when none is.
    static KOTRIL_DungeonMap* GetInstance();
    static void SetInstance(std::shared_ptr<KOTRIL_DungeonMap> map);

    KOTRIL_DungeonMap(int width, int height);
    // The room at the current position; a fresh maze starts at the bottom-middle room.
    KOTRIL_DungeonMapNode* GetCurrentRoom();
    KOTRIL_DungeonMapNode* Room(int x, int y);
    // Writes the maze record through the saver in force (the dungeon installs its file writer).
    void Save();
    static inline std::function<void(KOTRIL_DungeonMap&)> saver;

    int _x = -1, _y = -1;

private:
    int _width, _height;
    std::vector<KOTRIL_DungeonMapNode> _rooms;
    static inline std::shared_ptr<KOTRIL_DungeonMap> _instance;
};
