/*
 * Converts missions to and from XML text, keeps the begun ones in the board file and holds a won
 * prize in the player preferences until it is cleared. Saving writes a count and then one XML text
 * per mission; loading reads the count and hands each text to FromXml, which checks the fields
 * before it fills the mission. The prize takes a separate path, as three numbers in one preference
 * string. Stored numbers are range-checked before they become enumerators.
 */
#include "dungeon/model/dungeon_missions.h"

#include <algorithm>
#include <exception>

#include "core/model/game_data.h"
#include "foundation/file.h"
#include "foundation/xml.h"
#include "platform/engine/log.h"
#include "platform/formats/number.h"
#include "platform/formats/xml.h"
#include "platform/storage/player_prefs.h"

namespace {

using Mission = KOTRIL_DungeonMissions::Mission;

// kCount serves as the exclusive upper bound. The test takes the plain integer, so an unknown
// stored number is refused before it is cast to the enumeration.
template <class Enum>
bool InRange(int value, Enum count) {
    return value >= 0 && value < static_cast<int>(count);
}

}  // namespace

// Player 32 and "__dungeonPrizeDue" give "32__dungeonPrizeDue", so players on one device keep
// separate values.
std::string KOTRIL_DungeonMissions::PidKey(std::string_view name) {
    const KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    if (data == nullptr) return std::string(name);
    return std::to_string(data->IdPlayerLocal()) + std::string(name);
}

Parsed<float> KOTRIL_DungeonMissions::Decimal(const pugi::xml_node& node, const char* name) {
    auto text = XmlAttr::Text(node, name);
    // A record holding "1,5" thus reads as 1.5. A missing attribute stays an empty optional and is
    // left to the number helper.
    if (text) std::replace(text->begin(), text->end(), ',', '.');
    return Number::ParseOptionalFloat(text);
}

std::string Mission::FileNameOf(const std::string& name) {
    std::string file = name;
    std::replace(file.begin(), file.end(), ' ', '_');
    return file + ".bin";
}

// Type, mode and surroundings go out as their enumerator numbers, so renumbering an enumerator
// changes the meaning of records already stored. The attribute names must match those FromXml asks
// for, including the spelling "enviroment".
std::string Mission::ToXml() const {
    Util_XML xml;
    Util_XML::Node& data = xml.CreateRoot("root").AddChild("data");
    data.AddAttribute("version", _version);
    data.AddAttribute("id", _id);
    data.AddAttribute("file", _file);
    data.AddAttribute("name", _name);
    data.AddAttribute("index", _index);
    data.AddAttribute("type", static_cast<int>(_type));
    data.AddAttribute("mode", static_cast<int>(_mode));
    data.AddAttribute("findObjectName1", _findObjectName1);
    data.AddAttribute("findObjectName2", _findObjectName2);
    data.AddAttribute("findObjectsCount", _findObjectsCount);
    data.AddAttribute("filterCardName", _filterCardName);
    data.AddAttribute("filterCardType1", _filterCardType1);
    data.AddAttribute("filterCardType2", _filterCardType2);
    data.AddAttribute("masterType", _masterType);
    data.AddAttribute("masterExp", _masterExp);
    data.AddAttribute("enviroment", static_cast<int>(_enviroment));
    return xml.Save("", true);
}

bool Mission::FromXml(const std::string& text) {
    std::string error;
    auto doc = XmlDocument::Parse(text, &error);
    // The node is a handle into the parsed document, so doc has to stay alive as long as data is
    // read. A failed parse and a missing data element both end up as the empty node tested next.
    const pugi::xml_node data = doc ? doc->Root().child("data") : pugi::xml_node();
    if (!data) {
        Log::Warning("*** dungeon: mission record unreadable: " + (doc ? "no data element" : error));
        return false;
    }
    // The order here fixes the meaning of values[] below: 0 is the id, 1 the index, 2 the type, 3
    // the mode, and so on to 8, the master's level. A name inserted in the middle shifts the later
    // positions.
    const char* required[] = {
        "id",         "index",    "type", "mode", "findObjectName1", "findObjectName2", "findObjectsCount",
        "masterType", "masterExp"};
    int values[std::size(required)] = {};
    for (std::size_t i = 0; i < std::size(required); ++i) {
        const auto v = XmlAttr::Int(data, required[i]);
        if (!v.Ok()) {
            Log::Warning(std::string("*** dungeon: mission record without a readable ") + required[i]);
            return false;
        }
        values[i] = v.value;
    }
    const auto version = Decimal(data, "version");
    const auto file = XmlAttr::Text(data, "file");
    const auto name = XmlAttr::Text(data, "name");
    if (!version.Ok() || !file || !name) {
        Log::Warning("*** dungeon: mission record without version, file or name");
        return false;
    }
    if (!InRange(values[2], DungeonMissionType::kCount) || !InRange(values[3], DungeonMissionMode::kCount)) {
        Log::Warning("*** dungeon: mission record of an unknown type or mode");
        return false;
    }
    // For attributes a record may lack: a missing one takes the fallback silently, an unreadable
    // one takes it with a warning, and neither rejects the mission.
    const auto optional = [&data](const char* attribute, int fallback) {
        const auto v = XmlAttr::Int(data, attribute);
        if (v.status == ParseStatus::kMissing) return fallback;
        if (!v.Ok()) Log::Warning(std::string("*** dungeon: mission record: unreadable ") + attribute);
        return v.Or(fallback);
    };
    const int enviroment = optional("enviroment", 0);
    // The fields are filled after the last check that can return false, so a rejected record
    // leaves no half-filled mission.
    _version = version.value;
    _id = values[0];
    _file = *file;
    _name = *name;
    _index = values[1];
    _type = static_cast<DungeonMissionType>(values[2]);
    _mode = static_cast<DungeonMissionMode>(values[3]);
    _findObjectName1 = values[4];
    _findObjectName2 = values[5];
    _findObjectsCount = values[6];
    _masterType = values[7];
    _masterExp = values[8];
    _filterCardName = optional("filterCardName", 0);
    _filterCardType1 = optional("filterCardType1", -1);
    _filterCardType2 = optional("filterCardType2", -1);
    // Any number other than 1 becomes kRovine, so this field needs no range check.
    _enviroment = enviroment == 1 ? TypeEnviromentMission::kLava : TypeEnviromentMission::kRovine;
    return true;
}

void Mission::Save(Util_File& file) {
    // The name is derived once and then kept: a later change of _name leaves _file alone, and with
    // it MazeFileName. This assignment is also why saving takes its missions as non-const.
    if (_file.empty()) _file = FileNameOf(_name);
    file.Write(ToXml());
}

bool Mission::Load(Util_File& file) {
    return FromXml(file.ReadString());
}

std::string Mission::ToString() const {
    std::string s = "[Mission:\n";
    auto line = [&s](const char* label, const std::string& value) { s += label + value + "\n"; };
    line("version: ", Util_XML::FormatFloat(_version));
    line("id: ", std::to_string(_id));
    line("file: ", _file);
    line("name: ", _name);
    line("data: ", _data ? "node" : "none");
    line("index: ", std::to_string(_index));
    line("used: ", _used ? "True" : "False");
    line("type: ", DungeonMissionTypeName(_type));
    line("mode: ", DungeonMissionModeName(_mode));
    line("findObjectName1: ", std::to_string(_findObjectName1));
    line("findObjectName2: ", std::to_string(_findObjectName2));
    line("findObjectsCount: ", std::to_string(_findObjectsCount));
    line("masterType: ", std::to_string(_masterType));
    line("masterExp: ", std::to_string(_masterExp));
    // The two buffers appear as fixed words; their contents are not printed.
    line("intBuffer: ", "System.Int32[]");
    line("stringBuffer: ", "System.String[]");
    return s;
}

namespace {

std::string PrizeDueKey() {
    return KOTRIL_DungeonMissions::PidKey("__dungeonPrizeDue");
}

}  // namespace

KOTRIL_DungeonMissions::PrizeDue KOTRIL_DungeonMissions::PrizeOf(const Mission& mission) {
    return {mission._type, mission._mode, mission._type == DungeonMissionType::kMaster ? -1 : mission._id};
}

void KOTRIL_DungeonMissions::StorePrizeDue(const PrizeDue& prize) {
    // An easy find-objects mission with id 5 is stored as "0 1 5", the form LoadPrizeDue splits at
    // the blanks.
    PlayerPrefs::SetString(PrizeDueKey(), std::to_string(static_cast<int>(prize.type)) + " " +
                                              std::to_string(static_cast<int>(prize.mode)) + " " +
                                              std::to_string(prize.mission));
    // Written out at once, so that the prize outlasts a kill right after it was won.
    PlayerPrefs::Save();
}

std::optional<KOTRIL_DungeonMissions::PrizeDue> KOTRIL_DungeonMissions::LoadPrizeDue() {
    if (!PlayerPrefs::HasKey(PrizeDueKey())) return std::nullopt;
    const std::string text = PlayerPrefs::GetString(PrizeDueKey());
    std::vector<Parsed<int>> fields;
    std::size_t at = 0;
    // On "0 1 5" the cuts fall at 1, 3 and the end, 5; at then becomes 6, past the size, and the
    // loop stops with three fields. A trailing blank yields a fourth, empty field, which the count
    // check refuses. The limit of four is enough to notice surplus fields without reading them
    // all.
    while (at <= text.size() && fields.size() < 4) {
        const std::size_t blank = std::min(text.find(' ', at), text.size());
        fields.push_back(Number::ParseInt(std::string_view(text).substr(at, blank - at)));
        at = blank + 1;
    }
    PrizeDue prize;
    if (fields.size() != 3 || !fields[0].Ok() || !fields[1].Ok() || !fields[2].Ok() ||
        !InRange(fields[0].value, DungeonMissionType::kCount) ||
        !InRange(fields[1].value, DungeonMissionMode::kCount)) {
        Log::Error("*** dungeon: the prize due does not read: \"" + text + "\"");
        // Returns the default prize, kCount, kCount and -1, not nullopt: nullopt is kept for a
        // missing key, so a caller can tell a damaged prize from none.
        return prize;
    }
    prize.type = static_cast<DungeonMissionType>(fields[0].value);
    prize.mode = static_cast<DungeonMissionMode>(fields[1].value);
    prize.mission = fields[2].value;
    return prize;
}

void KOTRIL_DungeonMissions::ClearPrizeDue() {
    PlayerPrefs::DeleteKey(PrizeDueKey());
    // The removal is written out at once too; otherwise a kill could bring back a prize already
    // given.
    PlayerPrefs::Save();
}

void KOTRIL_DungeonMissions::Save(std::vector<Mission>& missions) {
    // One test serves both the count and the loop below. If the two differed, the count at the
    // head of the file would not match the texts that follow, and LoadMissions would stop early or
    // read past them.
    const auto stored = [](const Mission& m) {
        return m._used && m._type != DungeonMissionType::kMaster && m._type != DungeonMissionType::kArena;
    };
    auto file = Util_File::OpenWrite(kBoardFile, 32768);
    file->Write(static_cast<int>(std::count_if(missions.begin(), missions.end(), stored)));
    for (Mission& m : missions)
        if (stored(m)) m.Save(*file);
    file->Close(true, false);
}

std::vector<KOTRIL_DungeonMissions::Mission> KOTRIL_DungeonMissions::LoadMissions() {
    // Declared outside the try block, so the missions read before an exception are still returned.
    std::vector<Mission> missions;
    if (!Util_File::Exists(kBoardFile, true)) return missions;
    try {
        auto file = Util_File::OpenRead(kBoardFile, true, false);
        if (!file) return missions;
        const int n = file->ReadInt32();
        for (int i = 0; i < n; ++i) {
            // Each mission is a text field of its own: a damaged one is skipped, the next still reads.
            Mission m;
            if (!m.Load(*file)) {
                Log::Error("*** dungeon: " + std::string(kBoardFile) + ": mission " + std::to_string(i + 1) +
                           " of " + std::to_string(n) + " unreadable, skipped");
                continue;
            }
            // The record has no such attribute, but being in the file implies it. Without the
            // mark, the next Save would leave the mission out.
            m._used = true;
            missions.push_back(std::move(m));
        }
        file->Close(false, false);
    } catch (const std::exception& e) {
        Log::Error("*** dungeon: " + std::string(kBoardFile) +
                   " cut short, the rest is dropped: " + e.what());
    }
    return missions;
}
