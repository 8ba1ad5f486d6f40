// The maze file: one stored record per mission, a small document holding the grid record (rooms,
// doors, chests, opponents) and the kind's text form. The record is outside input once stored, so a
// grid that does not fit is refused like a record cut short.
#include <string>

#include "dungeon/model/dungeon_map.h"
#include "dungeon/model/dungeon_missions.h"
#include "foundation/file.h"
#include "foundation/xml.h"
#include "platform/engine/log.h"
#include "platform/formats/xml.h"

namespace {

using Node = KOTRIL_DungeonMapNode;
using Avatar = KOTRIL_DungeonMapNodeAvatar;
using Kind = KOTRIL_DungeonGameData::Dungeon;

// Read refuses larger sides, which also limits the cell vector it allocates to 100 entries.
constexpr int kMaxSide = 10;  // the grid the maze allocates
constexpr int kCards = 5;
// Written in front of each room's doors and compared on reading; it has to equal the size of
// Node::_doors.
constexpr int kDoorSlots = 4;

// Throws the same exception type as a read past the end, so CreateOrRebuild handles a wrong record
// and a short one in a single catch.
[[noreturn]] void Corrupt(const std::string& why) {
    throw Util_FileExceptionReadOverBuffer("*** maze record corrupt: " + why);
}

// Measures against _dungeonWidth and _dungeonHeight, the sides that index _rooms, so these must
// have been read and checked first.
bool Inside(const KOTRIL_DungeonMap::MapData& data, int x, int y) {
    return x >= 0 && y >= 0 && x < data._dungeonWidth && y < data._dungeonHeight;
}

}  // namespace

// --- opponent ---

void Avatar::Write(Util_File& file) const {
    // The record has no field names or markers, so a missing part is written as a default one to
    // keep the bytes after it in place.
    if (_data)
        _data->Write(file);
    else
        KOTRIL_ServerProtocol::AVATAR().Write(file);
    // No card count is stored. An opponent with three cards is written with two default ones after
    // them, and Read can rely on five.
    for (int slot = 0; slot < kCards; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        if (i < _cards.size() && _cards[i])
            _cards[i]->Write(file);
        else
            KOTRIL_CardProperties().Write(file);
    }
    file.Write(static_cast<unsigned int>(_ID));
    file.Write(_isTotem);
    file.Write(_totemType);
    file.Write(_dungeonGfxID);
    file.Write(_locator);
    file.Write(_defeat);
    file.Write(_forza);
    file.Write(_partiteVinte);
    file.Write(_partitePerse);
    file.Write(_partitePareggiate);
}

// Must take the fields in exactly the order and width Write uses; a field added to one has to be
// added to the other at the same place. Maze files already stored would then no longer line up.
void Avatar::Read(Util_File& file) {
    if (!_data) _data = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    _data->Read(file);
    _cards.clear();
    for (int slot = 0; slot < kCards; ++slot) {
        auto card = std::make_shared<KOTRIL_CardProperties>();
        card->Read(file);
        _cards.push_back(std::move(card));
    }
    _ID = file.ReadUInt32();
    _isTotem = file.ReadBoolean();
    _totemType = file.ReadInt32();
    _dungeonGfxID = file.ReadInt32();
    _locator = file.ReadString();
    _defeat = file.ReadBoolean();
    _forza = file.ReadInt32();
    _partiteVinte = file.ReadInt32();
    _partitePerse = file.ReadInt32();
    _partitePareggiate = file.ReadInt32();
}

// --- room ---

void Node::Write(Util_File& file) const {
    file.Write(_x);
    file.Write(_y);
    file.Write(static_cast<int>(_bonus));
    file.Write(_bonusOpened);
    file.Write(_bonusUsed);
    file.Write(_bonusLocator);
    file.Write(_indexGfxRoom);
    // Stored as a whole integer, unlike the bonus flags above, so Read uses ReadInt32 here and
    // ReadBoolean there.
    file.Write(_roomVisited ? 1 : 0);
    file.Write(_roomEmpty ? 1 : 0);
    file.Write(kDoorSlots);
    for (const auto& door : _doors) {
        // A missing door takes up just its 0 flag; the coordinates follow only a 1. The position
        // in the array tells the side, so no side is stored.
        file.Write(door ? 1 : 0);
        if (!door) continue;
        file.Write(door->_x);
        file.Write(door->_y);
    }
    file.Write(static_cast<int>(_avatars.size()));
    for (const auto& avatar : _avatars) avatar->Write(file);
}

void Node::Read(Util_File& file) {
    _x = file.ReadInt32();
    _y = file.ReadInt32();
    _bonus = static_cast<KOTRIL_TypeBonus>(file.ReadInt32());
    _bonusOpened = file.ReadBoolean();
    _bonusUsed = file.ReadBoolean();
    _bonusLocator = file.ReadString();
    _indexGfxRoom = file.ReadInt32();
    _roomVisited = file.ReadInt32() > 0;
    _roomEmpty = file.ReadInt32() > 0;
    const int slots = file.ReadInt32();
    // With another number of slots every later field would be read from the wrong place, so the
    // record is refused here.
    if (slots != kDoorSlots) Corrupt("door slots " + std::to_string(slots));
    for (auto& door : _doors) {
        door.reset();
        if (file.ReadInt32() == 0) continue;
        const int x = file.ReadInt32();
        const int y = file.ReadInt32();
        door = DOOR{x, y};
    }
    // A count of zero or less leaves the room without opponents.
    const int count = file.ReadInt32();
    _avatars.clear();
    for (int i = 0; i < count; ++i) {
        // Built first so that the counter advances; the stored number then replaces the new one.
        auto avatar = std::make_shared<Avatar>(Avatar::TotemType::kNone);
        avatar->Read(file);
        _avatars.push_back(std::move(avatar));
    }
}

// --- grid ---

void KOTRIL_DungeonMap::MapData::Write(Util_File& file) const {
    // The two sides that index the cells come last, after _findObjectsCount and not in the order
    // of declaration. Read lists its targets in the same order.
    for (int value : {_gridWidth, _gridHeight, _countRoom, _maxRooms, _currentRoomX, _currentRoomY,
                      _findObjectsCount, _dungeonWidth, _dungeonHeight})
        file.Write(value);
    // Goes row by row and writes a flag for every cell, so a 10 by 10 grid with 12 rooms holds 100
    // flags and 12 room records. The position in this sequence tells Read which cell a room
    // belongs to.
    for (int y = 0; y < _dungeonHeight; ++y) {
        for (int x = 0; x < _dungeonWidth; ++x) {
            const Node* room = _rooms[static_cast<std::size_t>(x + y * _dungeonWidth)].get();
            file.Write(room ? 1 : 0);
            if (room) room->Write(file);
        }
    }
}

// Overwrites the fields as it goes, so an exception leaves the grid partly replaced and the object
// should not be used as a maze after that. Each room keeps the map pointer given here.
void KOTRIL_DungeonMap::MapData::Read(Util_File& file, KOTRIL_DungeonMap* map) {
    for (int* value : {&_gridWidth, &_gridHeight, &_countRoom, &_maxRooms, &_currentRoomX, &_currentRoomY,
                       &_findObjectsCount, &_dungeonWidth, &_dungeonHeight})
        *value = file.ReadInt32();
    // Comes before anything is computed from the sides, since they set the size of _rooms and
    // every index into it.
    for (int side : {_gridWidth, _gridHeight, _dungeonWidth, _dungeonHeight})
        if (side < 1 || side > kMaxSide) Corrupt("grid side " + std::to_string(side));
    // Both negative: the bottom-middle cell, as for a fresh grid.
    const bool start = _currentRoomX < 0 && _currentRoomY < 0;
    // A 10 by 10 grid gives cell (5, 9), index 95; a width of 7 gives column 3. The stored
    // position itself stays negative. With just one coordinate negative this start rule does not
    // apply, and the check below refuses the record.
    const int currentX = start ? static_cast<int>(_dungeonWidth * 0.5f) : _currentRoomX;
    const int currentY = start ? _dungeonHeight - 1 : _currentRoomY;
    if (!Inside(*this, currentX, currentY)) Corrupt("current room outside the grid");
    _rooms.clear();
    // Every cell starts out null, so those skipped in the loop count as having no room.
    _rooms.resize(static_cast<std::size_t>(_dungeonWidth * _dungeonHeight));
    for (int y = 0; y < _dungeonHeight; ++y) {
        for (int x = 0; x < _dungeonWidth; ++x) {
            if (file.ReadInt32() != 1) continue;
            auto room = std::make_unique<Node>(map);
            room->Read(file);
            // Both the room's own position and its door targets are used as grid coordinates
            // later, so each is checked before the room is put in place.
            if (!Inside(*this, room->_x, room->_y)) Corrupt("room outside the grid");
            for (const auto& door : room->_doors)
                if (door && !Inside(*this, door->_x, door->_y)) Corrupt("door outside the grid");
            _rooms[static_cast<std::size_t>(x + y * _dungeonWidth)] = std::move(room);
        }
    }
    // A maze whose current cell is empty would show no room and no door to leave by.
    if (!_rooms[static_cast<std::size_t>(currentX + currentY * _dungeonWidth)])
        Corrupt("no room at the current cell");
}

// --- the stored maze ---

void KOTRIL_DungeonMap::Save() {
    // Closing the file hands back the grid record as text, which becomes an attribute of the
    // document. The document is then stored under the same name.
    auto file = Util_File::OpenWrite(FileName(), 32768);
    _data.Write(*file);
    const std::string grid = file->Close(false, true);
    Util_XML xml;
    Util_XML::Node& root = xml.CreateRoot("root");
    root.AddChild("data1").AddAttribute("value", grid);
    Util_XML::Node& kind = root.AddChild("data2");
    // Without a kind, data2 carries no value, and Load picks a random kind for the maze.
    if (_dungeonGameData)
        kind.AddAttribute("value", KOTRIL_DungeonGameData::PackText(_dungeonGameData->ToString()));
    xml.Save(FileName(), false);
}

// Restores the grid first, then the kind, then the mission's count of found objects. False means
// that nothing is stored; a record that exists but cannot be used raises the exception instead, so
// the two cases stay apart for the caller.
bool KOTRIL_DungeonMap::Load() {
    if (!Util_File::Exists(FileName(), true)) return false;
    const auto doc = Util_XML::Load(FileName());
    if (!doc) Corrupt("document unreadable");
    const pugi::xml_node root = doc->Root();
    const auto grid = XmlAttr::Text(root.child("data1"), "value");
    if (!grid) Corrupt("no grid");
    {
        Util_File file(*grid, Util_File::Type::kRead, 0, false, true);
        _data.Read(file, this);
        file.Close(false, false);
    }

    // The maze keeps its own copy of its kind: the one of the stored name, else a random one.
    KOTRIL_DungeonGameData* content = KOTRIL_DungeonGameData::GetInstance();
    const auto packed = XmlAttr::Text(root.child("data2"), "value");
    const auto text = packed ? KOTRIL_DungeonGameData::UnpackText(*packed) : std::nullopt;
    // A kind that does not decode is not treated as corruption: the grid is kept and a random kind
    // takes its place.
    if (packed && !text) Log::Error("*** maze record: the kind does not decode");
    _dungeonGameData = nullptr;
    if (content && text) {
        std::string error;
        const auto form = ParseSafeXml(*text, &error);
        const auto name = form ? XmlAttr::Text(form->Root(), "name") : std::nullopt;
        if (const auto named = name ? content->GetDungeon(*name) : nullptr)
            _dungeonGameData = std::make_shared<Kind>(*named);
    }
    if (content && !_dungeonGameData) _dungeonGameData = content->GetDungeon();
    // Lays the stored settings over the kind picked above. Since a named kind was copied, this
    // changes the maze's copy and not the shared content. Without content the kind stays null, and
    // rooms visited then get no opponents.
    if (_dungeonGameData && text) _dungeonGameData->InitFromXML(*text);

    // The count travels with the maze file, so the current mission takes it over from there on
    // loading.
    if (KOTRIL_DungeonMissions::Mission* mission = KOTRIL_DungeonMissions::CurrentMission())
        mission->_findObjectsCount = _data._findObjectsCount;
    return true;
}

KOTRIL_DungeonMap& KOTRIL_DungeonMap::CreateOrRebuild(const std::string& name, const std::string& cards,
                                                      int rooms, int maxWidth, int maxHeight,
                                                      bool forceCreateNew, bool* rebuilt,
                                                      const std::function<int()>& roomsOfANewMaze) {
    if (rebuilt) *rebuilt = false;
    try {
        return Create(name, cards, rooms, maxWidth, maxHeight, forceCreateNew);
    } catch (const Util_FileExceptionReadOverBuffer& e) {
        Log::Error(e.Message());
        Log::Error("**** ERRORE labirinto ****");
        // Removes the record before growing the new maze; the name has to be built the same way as
        // in FileName.
        Util_File::RemoveFile(name + ".dat", true);
        if (rebuilt) *rebuilt = true;
        // Forces a new maze, so the stored one is not tried again. roomsOfANewMaze is called only
        // on this path, and an exception from this second Create reaches the caller.
        return Create(name, cards, roomsOfANewMaze ? roomsOfANewMaze() : rooms, maxWidth, maxHeight, true);
    }
}
