/*
 * Maps the mission type and mode enumerations to fixed spellings through one switch each, so a new
 * enumerator needs a case here as well. The results are string literals, which callers may keep
 * and must not free.
 */
#include "dungeon/model/dungeon_mission_type.h"

const char* DungeonMissionTypeName(DungeonMissionType type) {
    switch (type) {
        case DungeonMissionType::kEasy:
            return "kEasy";
        case DungeonMissionType::kNormal:
            return "kNormal";
        case DungeonMissionType::kHard:
            return "kHard";
        case DungeonMissionType::kEasyFilterCard:
            return "kEasyFilterCard";
        case DungeonMissionType::kNormalFilterCard:
            return "kNormalFilterCard";
        case DungeonMissionType::kHardFilterCard:
            return "kHardFilterCard";
        case DungeonMissionType::kMaster:
            return "kMaster";
        case DungeonMissionType::kCerbero:
            return "kCerbero";
        case DungeonMissionType::kArena:
            return "kArena";
        case DungeonMissionType::kCount:
            return "kCount";
    }
    // Reached when the value is none of the enumerators, such as a cast integer; the empty text
    // can still be appended to a std::string, which a null pointer could not.
    return "";
}

// kMaster, kCerbero and kArena read the same as in the type names although their numbers differ:
// kMaster is 3 here and 6 there.
const char* DungeonMissionModeName(DungeonMissionMode mode) {
    switch (mode) {
        case DungeonMissionMode::kKillThemAll:
            return "kKillThemAll";
        case DungeonMissionMode::kFindObjects:
            return "kFindObjects";
        case DungeonMissionMode::kFilter:
            return "kFilter";
        case DungeonMissionMode::kMaster:
            return "kMaster";
        case DungeonMissionMode::kCerbero:
            return "kCerbero";
        case DungeonMissionMode::kArena:
            return "kArena";
        case DungeonMissionMode::kCount:
            return "kCount";
    }
    return "";
}
