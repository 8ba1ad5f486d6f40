#pragma once
// An opponent's look and results as a profile reply carries them: an "avatar" element from the server,
// or a "player" element of the built-in hall list.
#include <optional>
#include <pugixml.hpp>
#include <string>

class KOTRIL_AvatarCharacterSetup;
class TextMesh;

struct KOTRIL_ProfileLook {
    int sex = 2;
    int hair = 0, face = 0, body = 0, legs = 0, gadget = 0, color = 0;
    int win = 0, lose = 0, draw = 0;
    std::string power;
    std::optional<bool> bot;
    std::optional<float> version;

    static KOTRIL_ProfileLook FromAvatar(pugi::xml_node avatar);
    // The hall list has no results: they are derived from the experience.
    static KOTRIL_ProfileLook FromHallPlayer(pugi::xml_node player);

    void Draw(KOTRIL_AvatarCharacterSetup& doll) const;
};

// Writes a label when the template has it.
void ShowProfileLabel(TextMesh* label, const std::string& text);
