// The text form of a dungeon kind kept in a maze file, and the packed texts it carries.
#include <exception>

#include "dungeon/model/dungeon_game_data.h"
#include "foundation/base64.h"
#include "foundation/compress.h"
#include "foundation/file.h"
#include "foundation/xml.h"
#include "platform/engine/log.h"
#include "platform/formats/xml.h"

using Data = KOTRIL_DungeonGameData;

// Turns the text into bytes, compresses them and writes the result as Base64, whose letters fit an
// XML attribute. UnpackText undoes the same steps in reverse, so a change to one needs the
// matching change in the other, and text packed earlier would stop reading.
std::string Data::PackText(const std::string& text) {
    const Util_File::Bytes bytes = Util_File::GetBytes(text);
    // The compressor needs two bytes; one UTF-16 unit is two, so only the empty text is left out.
    if (bytes.empty()) return "";
    return Util_Base64::Encode(Util_Compress::Compress(bytes));
}

// An empty string is a valid value and gives the empty text, as PackText writes it. nullopt is
// kept for damage: bad Base64, no bytes after decoding, or a decompressor that throws.
std::optional<std::string> Data::UnpackText(const std::string& packed) {
    if (packed.empty()) return std::string();
    const auto bytes = Util_Base64::Decode(packed);
    if (!bytes || bytes->empty()) return std::nullopt;
    try {
        return Util_File::GetString(Util_Compress::Decompress(*bytes));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The element and attribute names are a contract with InitFromXML, which refuses the whole text
// when one of them is missing.
std::string Data::Dungeon::ToString() const {
    Util_XML xml;
    Util_XML::Node& root = xml.CreateRoot("root");
    root.AddAttribute("name", _name);
    Util_XML::Node& mission = root.AddChild("mission");
    mission.AddAttribute("type", TypeToString(_missionType));
    mission.AddAttribute("objectToFindName", _objectToFindName);
    mission.AddAttribute("objectToFindType", _objectToFindType);
    mission.AddAttribute("objectToFindCount", _objectsCountToFind);
    root.AddChild("exp").AddAttribute("value", PackText(_xmlComputeExp));
    return xml.Save("", true);
}

// Reads everything into locals and assigns the fields only after all checks, so a false return
// leaves the kind as it was.
bool Data::Dungeon::InitFromXML(const std::string& text) {
    std::string error;
    const auto doc = ParseSafeXml(text, &error);
    // Without a document this is pugixml's null node, whose child lookups give null nodes again,
    // so the failed parse can be reported further down.
    const pugi::xml_node root = doc ? doc->Root() : pugi::xml_node();
    const pugi::xml_node mission = root.child("mission");
    const pugi::xml_node exp = root.child("exp");
    const auto name = XmlAttr::Text(root, "name");
    const auto type = XmlAttr::Text(mission, "type");
    const auto objectName = XmlAttr::Int(mission, "objectToFindName");
    const auto objectType = XmlAttr::Int(mission, "objectToFindType");
    const auto objectCount = XmlAttr::Int(mission, "objectToFindCount");
    const auto formulaText = XmlAttr::Text(exp, "value");
    const auto formula = formulaText ? UnpackText(*formulaText) : std::nullopt;
    if (!doc) {
        Log::Warning(text);
        Log::Error("*** dungeon kind text unreadable: " + error);
        return false;
    }
    if (!name || !type || !objectName.Ok() || !objectType.Ok() || !objectCount.Ok() || !formula) {
        Log::Warning(text);
        Log::Error("*** dungeon kind text: missing or unreadable element");
        return false;
    }
    _name = *name;
    _missionType = StringToType(*type);
    _objectToFindName = objectName.value;
    _objectToFindType = objectType.value;
    _objectsCountToFind = objectCount.value;
    _xmlComputeExp = *formula;
    return true;
}
