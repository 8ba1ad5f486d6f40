/*
 * Turns the attributes of a profile reply's XML element into one look structure, whichever of the
 * two element kinds it came from. Both readers share the same helpers and differ in attribute
 * names and in where the results come from. ShowRecord then writes the labels and has Draw pass
 * the look to the figure.
 */
#include "accounts/profile_look.h"

#include "accounts/avatar_character_setup.h"
#include "foundation/float.h"
#include "platform/engine/log.h"
#include "platform/formats/xml.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// A look number that does not read draws the first part rather than nothing.
int Part(pugi::xml_node node, const char* name) {
    const Parsed<int> v = XmlAttr::Int(node, name);
    // Any failure other than kMalformed falls back to 0 without a warning.
    if (v.status == ParseStatus::kMalformed)
        Log::Warning(std::string("profile: ") + name + " is not a number: " + node.attribute(name).value());
    return v.Or(0);
}

// An absent attribute leaves the optional empty, and ShowRecord then keeps the value already in
// the player's data.
void ReadOptional(pugi::xml_node node, const char* bot, const char* version, KOTRIL_ProfileLook& look) {
    if (auto b = XmlAttr::Text(node, bot)) look.bot = Number::ParseBool(*b).Or(false);
    if (auto v = XmlAttr::Text(node, version)) look.version = Float::Parse(*v);
}

int Sex(pugi::xml_node node, const char* name) {
    // Anything but M, a missing attribute included, gives 2.
    return std::string(node.attribute(name).value()) == "M" ? 1 : 2;
}

}  // namespace

KOTRIL_ProfileLook KOTRIL_ProfileLook::FromAvatar(pugi::xml_node a) {
    KOTRIL_ProfileLook look;
    look.sex = Sex(a, "avatar_sex");
    look.hair = Part(a, "avatar_hair");
    look.face = Part(a, "avatar_face");
    look.body = Part(a, "avatar_dressup");
    look.legs = Part(a, "avatar_dressdown");
    look.gadget = Part(a, "avatar_gadget");
    look.color = Part(a, "avatar_color");
    look.win = Part(a, "avatar_win");
    look.lose = Part(a, "avatar_lose");
    look.draw = Part(a, "avatar_draw");
    look.power = a.attribute("avatar_power").value();
    ReadOptional(a, "avatar_bot", "avatar_version", look);
    return look;
}

KOTRIL_ProfileLook KOTRIL_ProfileLook::FromHallPlayer(pugi::xml_node p) {
    KOTRIL_ProfileLook look;
    look.sex = Sex(p, "player_sex");
    look.hair = Part(p, "player_avatar_hair");
    look.face = Part(p, "player_avatar_face");
    look.body = Part(p, "player_avatar_dressup");
    look.legs = Part(p, "player_avatar_dressdown");
    look.gadget = Part(p, "player_avatar_gadget");
    look.color = Part(p, "player_color");
    look.power = p.attribute("player_exp").value();
    const int e = Part(p, "player_exp");
    // Whole-number division: an experience of 100 gives 25 won, 12 lost and 10 drawn, which
    // ShowRecord totals as 47.
    look.win = e / 4;
    look.lose = e / 8;
    look.draw = e / 10;
    ReadOptional(p, "player_bot", "player_game_version", look);
    return look;
}

void KOTRIL_ProfileLook::Draw(KOTRIL_AvatarCharacterSetup& doll) const {
    doll.UpdateAll(sex, hair, face, body, legs, gadget, color);
}

void ShowProfileLabel(TextMesh* label, const std::string& text) {
    if (label) label->SetText(text);
}
