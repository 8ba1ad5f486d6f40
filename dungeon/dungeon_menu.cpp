#include "dungeon/dungeon_menu.h"

#include <pugixml.hpp>

#include "foundation/file.h"
#include "platform/formats/number.h"

bool KOTRIL_DungeonMenu::Mission::Load(Util_File& file) {
    pugi::xml_document doc;
    if (!doc.load_string(file.ReadString().c_str())) return false;
    auto data = doc.child("root").child("data");
    if (!data) return false;
    _name = data.attribute("name").value();
    _type = static_cast<DungeonMissionType>(data.attribute("type").as_int(0));
    _masterType = data.attribute("masterType").as_int(0);
    return true;
}
