/*
 * Reads a mission's name, type and master type from XML, leaving the mission untouched unless both
 * numbers parse.
 */
#include "dungeon/dungeon_menu.h"

#include <pugixml.hpp>

#include "foundation/file.h"
#include "platform/formats/xml.h"

bool KOTRIL_DungeonMenu::Mission::Load(Util_File& file) {
    pugi::xml_document doc;
    if (!doc.load_string(file.ReadString().c_str())) return false;
    auto data = doc.child("root").child("data");
    if (!data) return false;
    const auto type = XmlAttr::Int(data, "type");
    const auto masterType = XmlAttr::Int(data, "masterType");
    if (!type.Ok() || !masterType.Ok()) return false;
    // A missing name does not fail the load: pugixml gives an empty string for it.
    _name = data.attribute("name").value();
    _type = static_cast<DungeonMissionType>(type.value);
    _masterType = masterType.value;
    return true;
}
