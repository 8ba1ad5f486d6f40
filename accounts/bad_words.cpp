/*
 * Refuses names that contain a listed fragment, also when digits or a plus sign stand in for
 * letters. Start launches a routine that reads the list and fills the static _database over a
 * number of frames. Validate reads that same vector without needing an instance, so it judges by
 * what has been loaded so far.
 */
#include "accounts/bad_words.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/formats/resources.h"

namespace {

std::string Lower(std::string s) {
    // tolower is only defined for unsigned char values and EOF; a negative plain char, as
    // non-ASCII text can hold, must be converted first.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Replace(std::string s, char from, char to) {
    std::replace(s.begin(), s.end(), from, to);
    return s;
}

}  // namespace

bool KOTRIL_BadWords::Validate(const std::string& word) {
    const std::string w = Lower(word);
    const std::pair<char, char> swaps[] = {{'0', 'o'}, {'1', 'i'}, {'4', 'a'},
                                           {'3', 'e'}, {'+', 't'}, {'5', 's'}};
    std::vector<std::string> candidates{w};
    std::string all = w;
    // Each swap is tried alone on the word, and `all` gathers them: "h3ll0" gives "h3llo", "hell0"
    // and at last "hello".
    for (auto [from, to] : swaps) {
        candidates.push_back(Replace(w, from, to));
        all = Replace(all, from, to);
    }
    candidates.push_back(all);
    for (const std::string& entry : _database) {
        const std::string e = Lower(entry);
        for (const std::string& c : candidates)
            if (c.find(e) != std::string::npos) return false;
    }
    return true;
}

void KOTRIL_BadWords::Start() {
    StartRoutine(Load(Ref<KOTRIL_BadWords>(this), _badwordsText));
}

Routine KOTRIL_BadWords::Load(Ref<KOTRIL_BadWords> self, std::string path) {
    DontDestroyOnLoad(self->GetGameObject());
    const std::optional<std::string> text = Resources::LoadText(path);
    if (!text) {
        Log::Error("bad-word list " + path + " is missing; names are not filtered");
        co_return;
    }
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        // Empty lines are dropped because find("") succeeds in any string: one empty entry would
        // make Validate refuse every name.
        if (end > start) entries.push_back(text->substr(start, end - start));
        start = end + 1;
    }
    for (std::string& entry : entries) {
        co_await EndOfFrame();
        _database.push_back(std::move(entry));
    }
}
