#pragma once
// The bad-word filter: kept across loads, it reads its list (one entry per line) one entry per frame from
// the moment it starts. Make exactly one: a second one would append the whole list again.
#include <string>
#include <vector>

#include "platform/engine/component.h"

class KOTRIL_BadWords : public Component {
public:
    static constexpr const char* kDefaultList = "Config/badwords.txt";
    // Resource path of the list.
    std::string _badwordsText = kDefaultList;
    static inline std::vector<std::string> _database;

    // True when no listed entry is found in the word (also while the list is empty or still loading).
    static bool Validate(const std::string& word);
    static void ResetForTests() { _database.clear(); }

    void Start() override;

private:
    static Routine Load(Ref<KOTRIL_BadWords> self, std::string path);
};
