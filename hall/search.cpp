/*
 * Hands the trimmed name to the OnSearch listeners, or reports the exit, then destroys the form's
 * object.
 */
#include "hall/search.h"

#include "platform/engine/game_object.h"
#include "platform/toolkit/text_input.h"

namespace {

std::string Trimmed(const std::string& s) {
    const char* blanks = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    // A non-blank exists here, so both searches succeed: " ab " gives first 1, last 2, length 2.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

void KOTRIL_Search::CallSearch() {
    const std::string name = _text ? Trimmed(_text->Text()) : "";
    if (name.empty()) return;
    if (!OnSearch.Empty()) OnSearch.Raise(name);
    Object::Destroy(GetGameObject());
}

void KOTRIL_Search::CallExit() {
    if (!OnExit.Empty()) OnExit.Raise();
    Object::Destroy(GetGameObject());
}
