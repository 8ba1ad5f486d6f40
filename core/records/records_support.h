#pragma once
// Localised texts as the records read them.
#include <string>

struct RecordsText {
    // The localised text of a number.
    static std::string Get(int number);
};
