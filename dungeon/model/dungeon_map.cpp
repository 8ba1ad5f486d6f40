/*
 * Grows a random maze of rooms on a rectangular grid, hides chests in it and reports how far the
 * player has come. Create installs a new map as the shared instance and hands over to Build, which
 * stops early if Load succeeds and otherwise grows rooms by recursion from the bottom middle cell.
 * The rooms and the map share one MapData, whose room counter limits the growth and later steers
 * the number of chests. Chests come after the growth, and the finished maze is saved last. Doors
 * hold the coordinates of the neighbour, not a pointer, so each lookup goes through GetRoom.
 */
#include "dungeon/model/dungeon_map.h"

#include <algorithm>

#include "dungeon/model/dungeon_missions.h"
#include "foundation/debug_console.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace {

using Node = KOTRIL_DungeonMapNode;
using Door = Node::Door;

// The cell behind a door.
std::pair<int, int> Behind(Door side, int x, int y) {
    // Rows are counted downwards, so up means a smaller y. kNone leads back to the same cell.
    switch (side) {
        case Door::kLeft:
            return {x - 1, y};
        case Door::kRight:
            return {x + 1, y};
        case Door::kUp:
            return {x, y - 1};
        case Door::kDown:
            return {x, y + 1};
        case Door::kNone:
            break;
    }
    return {x, y};
}

}  // namespace

// --- rooms ---

void Node::LinkWith(Node& other) {
    // Doors are set in pairs, so a passage can be walked both ways: a room at 2,3 linked with one
    // at 1,3 gets a left door, and the other a right door. The horizontal test comes first, and
    // two equal positions set nothing.
    if (other._x < _x) {
        SetDoor(Door::kLeft, other._x, other._y);
        other.SetDoor(Door::kRight, _x, _y);
    } else if (other._x > _x) {
        SetDoor(Door::kRight, other._x, other._y);
        other.SetDoor(Door::kLeft, _x, _y);
    } else if (other._y < _y) {
        SetDoor(Door::kUp, other._x, other._y);
        other.SetDoor(Door::kDown, _x, _y);
    } else if (other._y > _y) {
        SetDoor(Door::kDown, other._x, other._y);
        other.SetDoor(Door::kUp, _x, _y);
    }
}

// Grows depth first: the room counts itself, picks some of its free sides and lets each new
// neighbour grow before it turns to the next side. False means that growth stopped here, and it
// travels up through the callers to end the pass.
bool Node::Create(Node* parent, int x, int y) {
    _x = x;
    _y = y;
    // The link comes before the free sides are gathered, so the side towards the parent already
    // has its door and is not chosen again.
    if (parent) LinkWith(*parent);
    KOTRIL_DungeonMap::MapData& grid = _map->_data;
    grid._countRoom += 1;
    // The room that reaches the limit keeps its way back but opens nothing more. With _maxRooms at
    // 10, the tenth call returns here.
    if (grid._countRoom >= grid._maxRooms) return false;
    std::vector<Door> free;
    if (x - 1 >= 0 && !GetDoor(Door::kLeft)) free.push_back(Door::kLeft);
    if (!GetDoor(Door::kRight) && x + 1 < grid._gridWidth) free.push_back(Door::kRight);
    if (y - 1 >= 0 && !GetDoor(Door::kUp)) free.push_back(Door::kUp);
    if (!GetDoor(Door::kDown) && y + 1 < grid._gridHeight) free.push_back(Door::kDown);
    if (free.empty()) return false;
    // Opens one side: a room already there is linked, an empty cell gets a room that grows on.
    // Returns false when that growth ended the pass.
    const auto open = [this](Door side, bool& grew) {
        const auto [nx, ny] = Behind(side, _x, _y);
        grew = false;
        // Linking to a room that is already there is what makes loops in the maze. PutRoom must
        // not be used on such a cell, since it would replace the room.
        if (Node* q = _map->GetRoom(nx, ny)) {
            LinkWith(*q);
            return true;
        }
        grew = true;
        Node* q = _map->PutRoom(nx, ny);
        SetDoor(side, nx, ny);
        return q->Create(this, nx, ny);
    };
    bool grew = false;
    if (free.size() == 1) {
        const bool more = open(free[0], grew);
        // With a single free side, merely linking to an existing room also gives false, so this
        // branch ends and the parents stop with it.
        return grew && more;
    }
    const int k = static_cast<int>(free.size());
    // Picks how many sides to open, from 1 to k. For k = 3 the draw stays below 3000, the division
    // gives 0 to 2, and adding one gives 1 to 3.
    const int m = Random::Range(0, k * 1000 - 1) / 1000 + 1;
    std::vector<bool> taken(free.size(), false);
    for (int step = 0; step < m; ++step) {
        int s = 0;
        // Draws again until it hits a side not yet used. This ends because m is at most k, so an
        // unused side is left at each step.
        do s = Random::Range(0, k * 1000 - 1) / 1000;
        while (taken[static_cast<std::size_t>(s)]);
        taken[static_cast<std::size_t>(s)] = true;
        // The list of free sides dates from before the growth, and a deeper room may have linked
        // to this one since. In that case open finds a room there and only sets the same doors
        // again.
        if (!open(free[static_cast<std::size_t>(s)], grew) && grew) return false;
    }
    return true;
}

void Node::Update() {
    for (std::size_t i = 0; i < _doors.size(); ++i) {
        if (!_doors[i]) continue;
        const int x = _doors[i]->_x, y = _doors[i]->_y;
        // A door that points outside the grid is reported and kept; only doors to empty cells
        // inside it are removed.
        if (x < 0 || y < 0 || x >= _map->_data._dungeonWidth || y >= _map->_data._dungeonHeight) {
            Log::Warning("Index was outside the bounds of the array.: [" + std::to_string(x) + "," +
                         std::to_string(y) + "]");
            continue;
        }
        if (!_map->GetRoom(x, y)) _doors[i].reset();
    }
}

int Node::DoorsCount() const {
    int n = 0;
    for (const auto& d : _doors) n += d ? 1 : 0;
    return n;
}

void Node::RoomEmpty(bool empty) {
    if (empty) {
        // The old value picks the event: a room that becomes empty now raises the animated one,
        // and a room that already was empty the plain one. For that reason the flag is stored only
        // after the events.
        if (_roomEmpty)
            OnRoomUnLocked.Raise();
        else
            OnRoomUnLockedWithAnimation.Raise();
    }
    _roomEmpty = empty;
}

std::shared_ptr<Node::Avatar> Node::GetAvatarByData(
    const std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>& data) const {
    // Without this test, null would match an opponent that has no data. The loop below compares
    // pointers, so an equal copy of the data is not found.
    if (!data) return nullptr;
    for (const auto& avatar : _avatars)
        if (avatar && avatar->_data == data) return avatar;
    return nullptr;
}

void Node::SetAvatarDefeat(const std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>& data) {
    const std::shared_ptr<Avatar> avatar = GetAvatarByData(data);
    if (!avatar) {
        Log::Warning("*** dungeon: the beaten opponent is not in this room");
        return;
    }
    avatar->_defeat = true;
    // Saves through the shared instance; when there is none, the defeat is only kept in memory.
    if (KOTRIL_DungeonMap* map = KOTRIL_DungeonMap::GetInstance()) map->Save();
}

std::string Node::ToString() const {
    std::string text;
    for (const auto& avatar : _avatars) {
        text += "\ncards:\n";
        for (const auto& card : avatar->_cards) text += (card ? card->ToString() : std::string()) + "\n";
    }
    return text + "\n";
}

// --- the maze ---

KOTRIL_DungeonMap* KOTRIL_DungeonMap::GetInstance() {
    // This is a plain pointer without ownership and null while no map is installed. It should not
    // be kept across a call that installs another map.
    return _instance.get();
}

void KOTRIL_DungeonMap::SetInstance(std::shared_ptr<KOTRIL_DungeonMap> map) {
    _instance = std::move(map);
}

KOTRIL_DungeonMap::KOTRIL_DungeonMap(int width, int height) {
    // Negative sizes become 0 before they are multiplied for the cell array.
    _data._dungeonWidth = _data._gridWidth = std::max(width, 0);
    _data._dungeonHeight = _data._gridHeight = std::max(height, 0);
    _data._rooms.resize(static_cast<std::size_t>(_data._dungeonWidth * _data._dungeonHeight));
}

// The returned reference is kept alive by _instance, so it lasts until another map is installed,
// unless someone else shares the ownership. The name and the room limit are set before Build,
// which reads the limit at once.
KOTRIL_DungeonMap& KOTRIL_DungeonMap::Create(const std::string& name, const std::string& cards, int rooms,
                                             int maxWidth, int maxHeight, bool forceCreateNew) {
    auto map = std::make_shared<KOTRIL_DungeonMap>(maxWidth, maxHeight);
    _instance = map;
    map->_nameDungeon = name;
    map->_data._maxRooms = rooms;
    map->Build(cards, forceCreateNew);
    return *map;
}

void KOTRIL_DungeonMap::Build(const std::string& cards, bool forceCreateNew) {
    const int width = _data._dungeonWidth, height = _data._dungeonHeight;
    // A 3 by 3 grid is enough for 9 rooms but not for 10. On this way out the map stays without
    // rooms and nothing is saved.
    if (width * height < _data._maxRooms) {
        Log::Error("Errore creazione stanze dungeon, mappa troppo piccola");
        DebugConsole::LogError("Errore creazione stanze dungeon, mappa troppo piccola");
        return;
    }
    std::string piece;
    // The added line end flushes the last piece. Empty pieces are dropped, so "a;;b" gives just
    // "a" and "b".
    for (char c : cards + "\n") {
        if (c == '\n' || c == ';') {
            if (!piece.empty()) _data._cards.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!forceCreateNew && Load()) return;
    KOTRIL_DungeonGameData* content = KOTRIL_DungeonGameData::GetInstance();
    _dungeonGameData = content ? content->GetDungeon() : nullptr;

    const int x0 = static_cast<int>(width * 0.5f), y0 = height - 1;
    _stats = {};
    // Later passes grow again from the start room already there, so that every room keeps its way back.
    Node* start = nullptr;
    // For _maxRooms of 10 the passes go on until the counter reaches 7. The counter counts calls
    // of Node::Create, so the start room is counted again in each pass; this also makes the loop
    // end even when a pass adds no room.
    while (_stats.passes == 0 ||
           static_cast<float>(_data._countRoom) < 0.7f * static_cast<float>(_data._maxRooms)) {
        ++_stats.passes;
        if (!start) start = PutRoom(x0, y0);
        start->Create(nullptr, x0, y0);
    }
    SetCurrentRoom(x0, y0);

    // PlaceChests accepts only rooms marked kBonusNo, so the marks are reset before it runs.
    for (auto& room : _data._rooms)
        if (room) room->_bonus = KOTRIL_TypeBonus::kBonusNo;
    int chests = ChestsWanted();
    const int placed = PlaceChests(chests);
    KOTRIL_DungeonMissions::Mission* mission = KOTRIL_DungeonMissions::CurrentMission();
    if (placed < chests && mission && mission->_mode == DungeonMissionMode::kFindObjects) {
        // A find mission cannot ask for more objects than the chests there are.
        Log::Error("*** Errore scrigni non creati corretatmente");
        chests = placed;
        mission->_findObjectsCount = placed;
        _data._findObjectsCount = placed;
    }
    // Counts the chests again from the grid. After the correction above the wanted number equals
    // the placed one, so this can only report a shortage outside a find mission.
    if (!ValidateDungeon(chests)) Log::Error("*** Errore scrigni non creati corretatmente");
    Save();
}

// A find mission fixes the number, which is also copied into the map's data. Otherwise the room
// counter decides: below 5 it is 0 or 1, from 5 to 9 it is 0 to 3, from 10 to 14 it is 0 to 5, and
// above that none. A draw of 2500 gives 2.
int KOTRIL_DungeonMap::ChestsWanted() {
    KOTRIL_DungeonMissions::Mission* mission = KOTRIL_DungeonMissions::CurrentMission();
    if (mission && mission->_mode == DungeonMissionMode::kFindObjects) {
        _data._findObjectsCount = mission->_findObjectsCount;
        return mission->_findObjectsCount;
    }
    const int count = _data._countRoom;
    if (count < 5) return Random::Range(0, 100) > 50 ? 1 : 0;
    if (count <= 9) return Random::Range(1, 3999) / 1000;
    if (count <= 14) return Random::Range(2, 5999) / 1000;
    return 0;
}

bool KOTRIL_DungeonMap::CanTakeChest() const {
    // Under the scan's rule a row ends at its first room that is not chest-free.
    for (int y = 0; y < _data._gridHeight; ++y) {
        for (int x = 0; x < _data._gridWidth; ++x) {
            const Node* room = GetRoom(x, y);
            if (!room) continue;
            // A chest in the first room of a row closes that row, even if the rooms behind it are
            // free. PlaceChests relies on this answer to stop; with all rows closed it would
            // otherwise draw forever.
            if (room->_bonus != KOTRIL_TypeBonus::kBonusNo) break;
            return true;
        }
    }
    return false;
}

int KOTRIL_DungeonMap::PlaceChests(int chests) {
    int placed = 0;
    while (placed < chests && CanTakeChest()) {
        ++_stats.chestDraws;
        // The counter can exceed the number of rooms, since the start room may count several
        // times. A draw beyond the last room places nothing, and the outer loop draws again.
        int n = Random::Range(0, _data._countRoom * 1000 - 1) / 1000;
        for (int y = 0; n >= 0 && y < _data._gridHeight; ++y) {
            for (int x = 0; x < _data._gridWidth; ++x) {
                Node* room = GetRoom(x, y);
                if (!room) continue;
                // Counts down over the rooms, row by row. With n = 2, two free rooms in the first
                // row take it to 0, and the first room of the next row takes it to -1 and gets the
                // chest. If it runs out on a room that has a chest, the draw is lost.
                --n;
                if (room->_bonus != KOTRIL_TypeBonus::kBonusNo) break;
                if (n < 0) {
                    room->_bonus = KOTRIL_TypeBonus::kBonus;
                    ++placed;
                    break;
                }
            }
        }
    }
    return placed;
}

Node* KOTRIL_DungeonMap::PutRoom(int x, int y) {
    if (x < 0 || y < 0 || x >= _data._dungeonWidth || y >= _data._dungeonHeight) return nullptr;
    // Cells lie row by row: on a grid 5 wide, 2,4 is index 22. Assigning a new room destroys the
    // one that was there, along with pointers to it.
    auto& cell = _data._rooms[static_cast<std::size_t>(x + y * _data._dungeonWidth)];
    cell = std::make_unique<Node>(this);
    cell->_x = x;
    cell->_y = y;
    return cell.get();
}

Node* KOTRIL_DungeonMap::GetRoom(int x, int y) const {
    // Null stands for a cell outside the grid as well as for an empty one, so callers can ask
    // about neighbours without checking the borders.
    if (x < 0 || y < 0 || x >= _data._dungeonWidth || y >= _data._dungeonHeight) return nullptr;
    return _data._rooms[static_cast<std::size_t>(x + y * _data._dungeonWidth)].get();
}

Node* KOTRIL_DungeonMap::GetCurrentRoom() {
    // Two negative coordinates mean that no room was chosen yet; the fallback is the same bottom
    // middle cell where Build starts.
    if (_data._currentRoomX < 0 && _data._currentRoomY < 0) {
        _data._currentRoomX = static_cast<int>(_data._dungeonWidth * 0.5f);
        _data._currentRoomY = _data._dungeonHeight - 1;
    }
    return GetRoom(_data._currentRoomX, _data._currentRoomY);
}

void KOTRIL_DungeonMap::SetCurrentRoom(int x, int y) {
    _data._currentRoomX = x;
    _data._currentRoomY = y;
    // The position is stored even when no room is there, but only a real room is marked as
    // visited. It receives the card list, so Build fills that list first.
    if (Node* room = GetRoom(x, y)) room->SetAsVisited(_data._cards);
}

bool KOTRIL_DungeonMap::ValidateDungeon(int objectToFind) const {
    int chests = 0;
    for (const auto& room : _data._rooms) chests += room && room->_bonus == KOTRIL_TypeBonus::kBonus ? 1 : 0;
    // More chests than asked for also pass.
    return chests >= objectToFind;
}

void KOTRIL_DungeonMap::Update() {
    for (int y = 0; y < _data._dungeonHeight; ++y)
        for (int x = 0; x < _data._dungeonWidth; ++x)
            if (Node* room = GetRoom(x, y)) room->Update();
}

float KOTRIL_DungeonMap::GetRatioUnLock() const {
    int present = 0, visited = 0;
    for (const auto& room : _data._rooms) {
        if (!room) continue;
        ++present;
        visited += room->IsVisited() ? 1 : 0;
    }
    // Three visited rooms out of four give 0.75. A map without rooms gives 0 instead of a division
    // by zero.
    return present ? static_cast<float>(visited) / static_cast<float>(present) : 0.0f;
}

bool KOTRIL_DungeonMap::IsFinished() const {
    if (_forceFinished) return true;
    // Each room must be visited and each opponent in it beaten. Empty cells do not count, so a map
    // without rooms is finished.
    for (const auto& room : _data._rooms) {
        if (!room) continue;
        if (!room->IsVisited()) return false;
        for (const auto& avatar : room->_avatars)
            if (!avatar->_defeat) return false;
    }
    return true;
}

std::string KOTRIL_DungeonMap::ToString() const {
    std::string text;
    for (int y = 0; y < _data._dungeonHeight; ++y) {
        for (int x = 0; x < _data._dungeonWidth; ++x) {
            const Node* room = GetRoom(x, y);
            // Draws one text line per row, with the number of doors for a room and "o" for an
            // empty cell.
            text += room ? std::to_string(room->DoorsCount()) : "o";
        }
        text += "\n";
    }
    return text;
}
