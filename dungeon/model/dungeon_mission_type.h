#pragma once
#include <cstdint>

// The kind of a dungeon mission.
enum class DungeonMissionType : int32_t {
    kEasy = 0,
    kNormal = 1,
    kHard = 2,
    kEasyFilterCard = 3,
    kNormalFilterCard = 4,
    kHardFilterCard = 5,
    kMaster = 6,
    kCerbero = 7,
    kArena = 8,
    kCount = 9,
};

// "kEasy", "kHard", ...: the name the prize request sends.
const char* DungeonMissionTypeName(DungeonMissionType type);

// The goal of a dungeon mission; generated missions use the first two and kMaster only.
enum class DungeonMissionMode : int32_t {
    kKillThemAll = 0,
    kFindObjects = 1,
    kFilter = 2,
    kMaster = 3,
    kCerbero = 4,
    kArena = 5,
    kCount = 6,
};

const char* DungeonMissionModeName(DungeonMissionMode mode);
