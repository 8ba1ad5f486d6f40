#pragma once
// The maze being explored: a grid of rooms joined by doors, with chests and opponents, grown at random.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/card_properties.h"
#include "dungeon/model/dungeon_game_data.h"
#include "platform/engine/event.h"
#include "server/model/server_protocol.h"

class KOTRIL_DungeonMap;
class Util_File;

// A room's chest: kBonus holds a prize, kBonusNo is no chest, kUsed an emptied one.
enum class KOTRIL_TypeBonus { kNone = -1, kBonus = 0, kBonusNo = 1, kUsed = 2 };

// A generated opponent of a room (also the arena master on show).
struct KOTRIL_DungeonMapNodeAvatar {
    using TotemType = KOTRIL_DungeonTotemType;
    // The stored counter every opponent built takes its number from.
    static constexpr const char* kCounterKey = "__dungeonAvatarID";

    // A plain opponent with a fresh record and number.
    KOTRIL_DungeonMapNodeAvatar();
    // A totem of that family (kNone: a plain opponent).
    explicit KOTRIL_DungeonMapNodeAvatar(TotemType totem);
    // An avatar with that look.
    explicit KOTRIL_DungeonMapNodeAvatar(int indexAvatar);

    // Advances the stored counter and takes its new value.
    void CreateID();
    std::uint32_t ID() const { return _ID; }

    // The opponent record of the maze file (also the arena's masters): five card slots always.
    void Write(Util_File& file) const;
    void Read(Util_File& file);

    std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> _data;
    std::vector<std::shared_ptr<KOTRIL_CardProperties>> _cards;  // five once generated
    bool _isTotem = false;
    // Kept as a plain number: saved maze files may carry a type this build does not know.
    int _totemType = static_cast<int>(TotemType::kNone);
    int _dungeonGfxID = -1;  // the look; below 0: none
    std::string _locator;
    bool _defeat = false;
    int _forza = 0;
    int _partiteVinte = 0, _partitePerse = 0, _partitePareggiate = 0;
    std::uint32_t _ID = 0;
};

class KOTRIL_DungeonMapNode {
public:
    using Avatar = KOTRIL_DungeonMapNodeAvatar;
    using TotemType = KOTRIL_DungeonTotemType;
    enum class Door { kNone = -1, kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };
    struct DOOR {
        int _x = -1, _y = -1;  // the room behind the door
    };

    static inline ClassEvent<> OnRoomUnLocked;
    static inline ClassEvent<> OnRoomUnLockedWithAnimation;

    explicit KOTRIL_DungeonMapNode(KOTRIL_DungeonMap* map) : _map(map) {}

    // One growth step from this room at (x, y), linked to its parent; false ends the whole pass.
    bool Create(KOTRIL_DungeonMapNode* parent, int x, int y);
    // The first visit: the room's picture and opponents. Nothing on a visited room.
    void SetAsVisited(const std::vector<std::string>& cards = {});
    // Drops the doors that lead to empty cells.
    void Update();

    int DoorsCount() const;
    const std::optional<DOOR>& GetDoor(Door side) const { return _doors[static_cast<std::size_t>(side)]; }
    void SetDoor(Door side, int x, int y) { _doors[static_cast<std::size_t>(side)] = DOOR{x, y}; }
    bool IsVisited() const { return _roomVisited; }
    bool Visited() const { return _roomVisited; }
    bool IsBonusOpened() const { return _bonusOpened; }
    bool IsBonusUsed() const { return _bonusUsed; }
    void BonusOpened() { _bonusOpened = true; }
    void BonusUsed() {
        _bonusUsed = true;
        _bonus = KOTRIL_TypeBonus::kUsed;
    }
    const std::string& BonusLocator() const { return _bonusLocator; }
    void BonusLocator(std::string locator) { _bonusLocator = std::move(locator); }
    bool RoomEmpty() const { return _roomEmpty; }
    // Setting true raises OnRoomUnLockedWithAnimation the first time and OnRoomUnLocked after that.
    void RoomEmpty(bool empty);
    bool IsEmpty() const { return _roomVisited && _roomEmpty; }

    // The room's opponent holding that very record, or null.
    std::shared_ptr<Avatar> GetAvatarByData(const std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>& data) const;
    // Marks the room's first opponent holding that very record as beaten and saves the maze; a record
    // that is not in the room changes nothing.
    void SetAvatarDefeat(const std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>& data);
    std::string ToString() const;

    // The room record of the maze file; Read builds each opponent anew before reading it.
    void Write(Util_File& file) const;
    void Read(Util_File& file);

    int _x = -1, _y = -1;
    int _indexGfxRoom = -1;
    KOTRIL_TypeBonus _bonus = KOTRIL_TypeBonus::kNone;
    bool _bonusOpened = false;
    bool _bonusUsed = false;
    std::string _bonusLocator;
    bool _roomVisited = false;
    bool _roomEmpty = false;
    std::array<std::optional<DOOR>, 4> _doors;
    std::vector<std::shared_ptr<Avatar>> _avatars;
    int _deltaExpAvatarMin = 4, _deltaExpAvatarMax = 8;

private:
    struct Tuning;  // what every opponent of a room is built from
    void LinkWith(KOTRIL_DungeonMapNode& other);
    std::shared_ptr<Avatar> BuildOpponent(const Tuning& tuning) const;

    KOTRIL_DungeonMap* _map;
};

class KOTRIL_DungeonMap {
public:
    using Node = KOTRIL_DungeonMapNode;

    struct MapData {
        int _gridWidth = 10, _gridHeight = 10;
        int _countRoom = 0;  // rooms counted by growth; can exceed the rooms present
        int _maxRooms = 0;
        int _currentRoomX = -1, _currentRoomY = -1;
        std::vector<std::string> _cards;
        int _dungeonWidth = 0, _dungeonHeight = 0;
        int _findObjectsCount = 0;
        std::vector<std::unique_ptr<Node>> _rooms;  // x + y * _dungeonWidth; null: no room

        // The grid record; the cards are not kept. Read checks the record before it is used and
        // raises the read-past-end error on a record that does not fit the grid.
        void Write(Util_File& file) const;
        void Read(Util_File& file, KOTRIL_DungeonMap* map);
    };

    // Work done by the last generation, for measurements.
    struct Stats {
        int passes = 0;
        int chestDraws = 0;
    };

    // The maze constructed last; null when none is.
    static KOTRIL_DungeonMap* GetInstance();
    static void SetInstance(std::shared_ptr<KOTRIL_DungeonMap> map);
    // Loads the maze of that name, or grows a new one, and makes it the instance.
    static KOTRIL_DungeonMap& Create(const std::string& name, const std::string& cards, int rooms,
                                     int maxWidth, int maxHeight, bool forceCreateNew);

    // An empty grid, without rooms.
    KOTRIL_DungeonMap(int width, int height);

    // A new room at the cell, replacing any there; null outside the grid.
    Node* PutRoom(int x, int y);
    Node* GetRoom(int x, int y) const;
    // The current room; a fresh maze starts at the bottom-middle cell.
    Node* GetCurrentRoom();
    // Moves the current position; the room there is marked visited.
    void SetCurrentRoom(int x, int y);
    // At least that many rooms hold a prize chest.
    bool ValidateDungeon(int objectToFind) const;
    void Update();
    // Visited rooms over rooms present.
    float GetRatioUnLock() const;
    bool IsFinished() const;
    std::string ToString() const;

    // Stores the maze record (grid and kind) under FileName, replacing it whole.
    void Save();
    // Reads the stored maze; false when there is none. A record that is cut, does not decode or
    // does not fit the grid raises Util_FileExceptionReadOverBuffer.
    bool Load();
    // Create, but a stored maze that is cut or corrupt is logged, removed and grown anew, with the rooms
    // `roomsOfANewMaze` gives (`rooms` without it); `rebuilt` tells the caller to load its scene again.
    static KOTRIL_DungeonMap& CreateOrRebuild(const std::string& name, const std::string& cards, int rooms,
                                              int maxWidth, int maxHeight, bool forceCreateNew,
                                              bool* rebuilt = nullptr,
                                              const std::function<int()>& roomsOfANewMaze = {});

    const std::shared_ptr<KOTRIL_DungeonGameData::Dungeon>& DungeonGameData() const {
        return _dungeonGameData;
    }
    int Width() const { return _data._gridWidth; }
    int Height() const { return _data._gridHeight; }
    int CountRooms() const { return _data._countRoom; }
    void CountRooms(int count) { _data._countRoom = count; }
    int MaxRooms() const { return _data._maxRooms; }
    std::string FileName() const { return _nameDungeon + ".dat"; }
    void ForceFinished(bool finished) { _forceFinished = finished; }
    void SetAsFinished() {}
    const Stats& LastStats() const { return _stats; }
    // Draws chest places until that many are placed or no room can take one under the scan's rule (a
    // row ends at its first room that is not chest-free); the number placed.
    int PlaceChests(int chests);

    MapData _data;
    std::string _nameDungeon;
    std::shared_ptr<KOTRIL_DungeonGameData::Dungeon> _dungeonGameData;
    bool _forceFinished = false;

private:
    void Build(const std::string& cards, bool forceCreateNew);
    int ChestsWanted();
    bool CanTakeChest() const;

    Stats _stats;
    static inline std::shared_ptr<KOTRIL_DungeonMap> _instance;
};
