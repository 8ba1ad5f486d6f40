#pragma once
// The text table and the level limits as the records read them.
#include <optional>
#include <string>

struct RecordsText {
    // The localised text of a number.
    static std::string Get(int number);
};

struct RecordsTuning {
    int maxCardLevel = 99;
    int maxLevelForPet = 33;
    int maxLevelForAdult = 66;
    // None while no tuning values exist.
    static std::optional<RecordsTuning> Get();
};
