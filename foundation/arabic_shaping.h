#pragma once
// Arabic text for a renderer without shaping: letters become their contextual presentation forms
// (with the lam-alef ligatures) and each line is put in visual order, right to left. Runs of other
// scripts and digits keep their own order inside the line.
#include <string>

class ArabicShaping {
public:
    static std::string Shape(const std::string& utf8);
    static bool HasArabic(const std::string& utf8);
};
