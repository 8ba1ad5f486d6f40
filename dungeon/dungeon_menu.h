#pragma once
// The dungeon's mission being played. Only what the match requests use.
#include <memory>
#include <string>

#include "dungeon/dungeon_mission_type.h"

class Util_File;

class KOTRIL_DungeonMenu {
public:
    struct Mission {
        std::string _name;
        DungeonMissionType _type = DungeonMissionType::kEasy;
        int _masterType = 0;
        int _filterCardType1 = 0;  // the two animal types a filter mission admits
        int _filterCardType2 = 0;
        int _masterExp = 0;  // the master's level

        // Reads a mission record: one string holding root/data with the mission's attributes.
        // Returns false, keeping the fields, when the record does not read.
        bool Load(Util_File& file);
    };

    // The mission being played; null outside a mission.
    static Mission* CurrentMission() { return _currentMission.get(); }
    static void SetCurrentMission(std::unique_ptr<Mission> mission) { _currentMission = std::move(mission); }

private:
    static inline std::unique_ptr<Mission> _currentMission;
};
