#pragma once
// The dungeon's missions: the record of one mission, its XML text form, the board file that keeps the
// begun ones, the prize due, and the mission being played.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dungeon/model/dungeon_mission_type.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/formats/number.h"

namespace pugi {
class xml_node;
}

class Util_File;

// The mission board's records and board file, all static; the board screen (KOTRIL_DungeonMenu) builds
// on them, and the match, the deck, the shop and the server read them from here.
class KOTRIL_DungeonMissions {
public:
    enum class TypeEnviromentMission : int32_t { kRovine = 0, kLava = 1 };

    struct Mission {
        float _version = 0;
        int _id = 0;
        std::string _file;  // file name base, "<name with blanks as _>.bin" from the first save
        std::string _name;
        Ref<GameObject> _data;  // the mission's node on the board; not stored
        int _index = 0;         // the board locator; -2 is the Cerbero locator
        bool _used = false;     // begun; only begun missions are stored
        DungeonMissionType _type = DungeonMissionType::kEasy;
        DungeonMissionMode _mode = DungeonMissionMode::kKillThemAll;
        int _findObjectName1 = 0;   // find-object family index
        int _findObjectName2 = 0;   // find-object name index
        int _findObjectsCount = 0;  // objects still to find
        int _findObjectsIndex = 0;  // picture index; not stored
        int _filterCardName = 0;    // title word of a filter mission (text 32001 + index)
        int _filterCardType1 = -1;  // the two animal types a filter mission admits
        int _filterCardType2 = -1;  // -1 or 0: none
        int _masterType = 1;        // animal type of a master's cards (land)
        int _masterExp = 50;        // the master's level
        TypeEnviromentMission _enviroment = TypeEnviromentMission::kRovine;
        int _intBuffer[8] = {};
        std::string _stringBuffer[9];

        void Used(bool used) { _used = used; }
        // The file name base a name gets: every blank replaced by "_", then ".bin".
        static std::string FileNameOf(const std::string& name);
        // The maze record of the mission: the file name base followed by ".dat".
        std::string MazeFileName() const { return _file + ".dat"; }

        // The record's XML text: root/data with the mission's attributes (markup in the name escaped).
        std::string ToXml() const;
        // Fills the fields from such a text; false, with a warning and the fields untouched, when the
        // text is not XML or a required attribute is missing or unreadable.
        bool FromXml(const std::string& text);
        // Names the file when it has none yet, then writes the XML text as one text field.
        void Save(Util_File& file);
        // Reads one text field and fills the fields from it. A record cut short raises the record
        // file's read error; a text that does not read gives false.
        bool Load(Util_File& file);
        std::string ToString() const;
    };

    // The board file of the begun missions.
    static constexpr const char* kBoardFile = "dungeonmap.bin";
    // Writes the begun missions that are neither masters nor arena missions, in board order.
    static void Save(std::vector<Mission>& missions);
    // The missions of the board file, each marked begun; none when there is no file. A mission that
    // does not read is skipped with an error line; a file cut short keeps the missions before the cut.
    static std::vector<Mission> LoadMissions();

    // The prize of a finished mission or a beaten master or guardian, stored from the step that wins it
    // to the step that gives it, with the board mission it retires (-1: none), so that a kill in
    // between neither loses the prize nor pays it twice. Kept under the key of the dungeon statistics.
    struct PrizeDue {
        DungeonMissionType type = DungeonMissionType::kCount;
        DungeonMissionMode mode = DungeonMissionMode::kCount;
        int mission = -1;
    };
    // The prize a mission wins: a master retires no board mission, as masters are never stored.
    static PrizeDue PrizeOf(const Mission& mission);
    static void StorePrizeDue(const PrizeDue& prize);
    // The stored prize; an unreadable record is still a prize due (of no known mission).
    static std::optional<PrizeDue> LoadPrizeDue();
    static void ClearPrizeDue();

    // The mission being played; null outside a mission.
    static Mission* CurrentMission() { return _currentMission.get(); }
    static void SetCurrentMission(std::unique_ptr<Mission> mission) { _currentMission = std::move(mission); }

    // The type and mode of the mission played last; kCount when none has been played yet.
    static inline DungeonMissionType _lastMissionDifficulty = DungeonMissionType::kCount;
    static inline DungeonMissionMode _lastMissionMode = DungeonMissionMode::kCount;

    // The key of a dungeon statistic: the player's id in decimal followed by the name; the name alone
    // without the game data.
    static std::string PidKey(std::string_view name);
    // A decimal attribute with "." or "," as the separator, through the strict helper.
    static Parsed<float> Decimal(const pugi::xml_node& node, const char* name);

private:
    static inline std::unique_ptr<Mission> _currentMission;
};
