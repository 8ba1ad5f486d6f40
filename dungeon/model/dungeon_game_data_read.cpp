// Reading "dungeon.xml" into the tables. Everything read comes from the server: numbers go through the
// strict helper, and an element that breaks its rules is skipped with a warning. The server's loader
// fetches the texts (Load hands the work to it) and gives them to ReadText.
#include <algorithm>

#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_missions.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"
#include "server/model/offline_deck.h"

using Data = KOTRIL_DungeonGameData;

namespace {

// The built-in formula files by the names the built-in "dungeon.xml" gives them.
constexpr std::pair<const char*, const char*> kFormulaFiles[] = {
    {"dungeon_exp_atenolx.xml", "Xmls/dungeon_exp_atenolx"},
    {"dungeon_exp_stolex.xml", "Xmls/dungeon_exp_stolex"},
    {"dungeon_exp_soutera.xml", "Xmls/dungeon_exp_soutera"},
};
// The last four names are the same lava views that ReadDungeon appends to the backgrounds of a
// dungeon, so the two lists have to change together.
constexpr const char* kRoomViews[] = {"room.ruins.01", "room.ruins.02", "room.ruins.03",
                                      "room.ruins.04", "room.ruins.05", "room.lava.01",
                                      "room.lava.02",  "room.lava.03",  "room.lava.04"};

// "a/b": two integers, or none.
std::optional<std::pair<int, int>> Pair(pugi::xml_node node, const char* name) {
    const auto text = XmlAttr::Text(node, name);
    // A missing attribute is turned into npos too, so the next test covers both a missing text and
    // one without a slash.
    const std::size_t slash = text ? text->find('/') : std::string::npos;
    if (slash == std::string::npos) return std::nullopt;
    const auto a = Number::ParseInt(std::string_view(*text).substr(0, slash));
    // Only the first slash splits: "1/2/3" hands "2/3" to the second parse. A slash at the very
    // end gives an empty view, since substr accepts a start equal to the length.
    const auto b = Number::ParseInt(std::string_view(*text).substr(slash + 1));
    if (!a.Ok() || !b.Ok()) return std::nullopt;
    return std::pair{a.value, b.value};
}

// The position in the list is cast to the enumerator, so the names must stay in the order of
// TotemType, and the 7 must follow their number. A name that is not in the list gives kNone, with
// no warning.
Data::TotemType TotemTypeOf(const std::string& name) {
    static const char* names[] = {"kNone",   "kLand",    "kAmphibia",   "kWater",
                                  "kFlying", "kInsects", "kPrehistoric"};
    for (int i = 0; i < 7; ++i)
        if (name == names[i]) return static_cast<Data::TotemType>(i);
    return Data::TotemType::kNone;
}

// This only writes the warning. The caller has to leave the element out itself, by continue, by
// return or by not storing the value.
void Skipped(const std::string& what) {
    Log::Warning("*** dungeon.xml: " + what + " skipped");
}

}  // namespace

// Borrows the decimal reader of the missions, so both follow the same rule for numbers.
Parsed<float> Data::Decimal(const pugi::xml_node& node, const char* name) {
    return KOTRIL_DungeonMissions::Decimal(node, name);
}

// Only keeps the built-in texts and parses nothing; the tables stay unfilled until ReadText runs.
// A resource that cannot be loaded becomes an empty text instead of stopping the construction.
Data::KOTRIL_DungeonGameData() {
    _dungeonXML = Resources::LoadText("Xmls/dungeon").value_or("");
    for (const auto& [name, path] : kFormulaFiles)
        _formulaTexts.push_back({name, Resources::LoadText(path).value_or("")});
    // The room views themselves belong to the maze scene.
    for (const char* name : kRoomViews) _roomViews.push_back({name, Template()});
}

void Data::Awake() {
    // The first object to wake keeps the place. A later one destroys its own game object and
    // returns before it can replace the instance.
    if (_instance) {
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(GetGameObject());
}

void Data::Start() {
    // The comparison with the registered instance keeps a duplicate, which Awake turned away, from
    // starting a second load.
    if (_instance.Get() == this && _loadOnStart) Load();
}

void Data::Load() {
    // Without a loader nothing is touched, so the tables keep what they held before.
    if (Loader)
        Loader(*this);
    else
        Log::Warning("*** dungeon: no loader installed, the content is not loaded");
}

// Replaces the content of the tables with that of the text. False means the text could not be
// parsed at all; broken elements inside a parsed text cost only a warning, and the result is still
// true.
bool Data::ReadText(const std::string& text) {
    std::string error;
    auto doc = XmlDocument::Parse(text, &error);
    if (!doc) {
        Log::Error(error + "\n" + text);
        return false;
    }
    const pugi::xml_node root = doc->Root();
    // Clearing waits until the parse has succeeded, so an unreadable text leaves the earlier
    // tables in place. The gift frequencies are not reset here: a weight that the new text does
    // not name keeps its value.
    _cardsPack.clear();
    _dungeons.clear();
    _objects = {};
    _parameters = {};
    ReadCards(root);
    const pugi::xml_node objects = root.child("objects");
    if (!objects) Log::Warning("*** dungeon.xml: no objects element");
    for (const char* table : {"once", "more"}) {
        // The std::string makes this a comparison of characters; two const char pointers would be
        // compared by address.
        auto& into = std::string(table) == "once" ? _objects._onceObjects : _objects._moreObjects;
        // A missing element is a null pugixml node, whose list of children is empty, so the loop
        // simply does not run when "objects" or the table is absent.
        for (pugi::xml_node o : objects.child(table).children("object")) {
            const auto name = XmlAttr::Text(o, "name");
            const auto prefab = XmlAttr::Text(o, "template");
            // When a name occurs twice in one table, the later template replaces the earlier one.
            if (name && prefab) into._objects[*name] = *prefab;
        }
    }
    for (pugi::xml_node d : root.children("dungeon")) ReadDungeon(d);
    for (pugi::xml_node t : root.children("treasurefrequency")) {
        const auto name = XmlAttr::Text(t, "name");
        const auto value = XmlAttr::Int(t, "value");
        if (!name || !value.Ok()) {
            Skipped("treasurefrequency without a name or a readable value");
            continue;
        }
        const std::pair<const char*, int Data::*> weights[] = {
            {"kSpecial", &Data::_specialGiftFrequency_SpecialCard},
            {"kExpM_250", &Data::_specialGiftFrequency_Exp250M},
            {"kExpM_500", &Data::_specialGiftFrequency_Exp500M},
            {"kExpM_1000", &Data::_specialGiftFrequency_Exp1000M},
            {"kExpF_250", &Data::_specialGiftFrequency_Exp250F},
            {"kExpF_500", &Data::_specialGiftFrequency_Exp500F},
            {"kExpF_1000", &Data::_specialGiftFrequency_Exp1000F},
        };
        // A name that matches no row changes no field and gives no warning.
        for (const auto& [key, field] : weights)
            if (*name == key) this->*field = value.value;
    }
    ReadParameters(root);
    return true;
}

// Builds each pack in two steps, first its card lines and then a range of lines for each card
// type. The lines have to come first, because the ranges are bounded by how many there are.
void Data::ReadCards(const pugi::xml_node& root) {
    for (pugi::xml_node c : root.children("cards")) {
        const auto tag = XmlAttr::Text(c, "tag");
        if (!tag) {
            Skipped("cards without a tag");
            continue;
        }
        CardPack pack;
        pack._name = *tag;
        for (std::string& line : KOTRIL_OfflineDeck::Split(XmlInnerText(c), '\n')) {
            const auto first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line.find('@') == std::string::npos) continue;
            // Trims both ends, including the "\r" left by Windows line ends. The search from the
            // back must succeed, since the one from the front already found a character.
            pack._data.push_back(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
        }
        // The index serves both as the position in typeName and as the value cast to Type, so the
        // two must keep the same order.
        for (std::size_t t = 0; t < CardPack::typeName.size(); ++t) {
            const pugi::xml_node range = c.child(CardPack::typeName[t]);
            const auto low = Decimal(range, "min");
            const auto high = Decimal(range, "max");
            // A type whose range is missing or unreadable gets no entry in the pack, while the
            // pack and its other types are kept.
            if (!range || !low.Ok() || !high.Ok()) {
                Skipped("pack " + pack._name + ": range " + CardPack::typeName[t]);
                continue;
            }
            // "min" and "max" count lines from 1; the range keeps 0-based indices.
            const auto bounded = CardPack::BoundedRange(low.value - 1, high.value - 1, pack._data.size());
            // Comparing with the pair that was asked for shows whether the bounding changed
            // anything. For "min" 1 and "max" 40 that pair is 0 and 39.
            if (bounded != std::pair{low.value - 1, high.value - 1})
                Log::Warning("*** dungeon.xml: pack " + pack._name + ": range " + CardPack::typeName[t] +
                             " beyond its " + std::to_string(pack._data.size()) + " lines, bounded");
            pack._rangeCardByType[static_cast<CardPack::Type>(t)] = bounded;
        }
        // std::move is only a cast here; the content moves in the assignment itself, after the key
        // was looked up, so the name is still whole. A tag that occurs twice keeps the later pack.
        _cardsPack[pack._name] = std::move(pack);
    }
}

// Only the name, the cards pack and the type are required. Each other part is read on its own, and
// if it is broken it is left at its default with a warning while the dungeon is still added.
void Data::ReadDungeon(const pugi::xml_node& element) {
    const auto name = XmlAttr::Text(element, "name");
    const auto pack = XmlAttr::Text(element, "cardspack");
    const auto type = XmlAttr::Text(element, "type");
    if (!name || !pack || !type) {
        Skipped("dungeon without a name, cardspack or type");
        return;
    }
    auto kind = std::make_shared<Dungeon>();
    kind->_name = *name;
    kind->_cardsPack = *pack;
    kind->_type = TotemTypeOf(*type);
    for (pugi::xml_node f : element.children("dungeonfile")) {
        if (const auto value = XmlAttr::Text(f, "value"))
            kind->_backgrounds.push_back(*value);
        else
            Skipped("dungeon " + *name + ": dungeonfile without a value");
    }
    // These follow the dungeon's own files, so even a dungeon without a "dungeonfile" has four
    // backgrounds.
    for (const char* lava : {"room.lava.01", "room.lava.02", "room.lava.03", "room.lava.04"})
        kind->_backgrounds.push_back(lava);
    if (const pugi::xml_node mission = element.child("mission")) {
        const auto count = XmlAttr::Int(mission, "count");
        // A missing count is allowed and an unreadable one is not, which is why the status is
        // tested and not just Ok.
        if (count.Ok() || count.status == ParseStatus::kMissing) {
            kind->_missionType = Dungeon::StringToType(XmlAttr::Text(mission, "type").value_or("kill"));
            kind->_objectToFindType = -1;
            kind->_objectToFindName = -1;
            // A missing or zero count becomes 1, while 5 stays 5.
            kind->_objectsCountToFind = count.Or(0) == 0 ? 1 : count.value;
        } else {
            Skipped("dungeon " + *name + ": mission with an unreadable count");
        }
    }
    if (const pugi::xml_node avatars = element.child("avatars")) {
        // This outer test tells an absent attribute, which silently keeps the defaults, from one
        // that is present but unreadable, which is warned about.
        if (XmlAttr::Text(avatars, "available")) {
            if (const auto available = Pair(avatars, "available")) {
                const auto bound = [](int n) { return std::clamp(n, 0, Dungeon::kMaxAvatarsPerRoom); };
                kind->_minAvatarForRoom = bound(available->first);
                kind->_maxAvatarForRoom = bound(available->second);
                // "-1/0" is stored as 0 and 0, and the difference from the text sets off the
                // warning.
                if (kind->_minAvatarForRoom != available->first ||
                    kind->_maxAvatarForRoom != available->second)
                    Log::Warning("*** dungeon.xml: dungeon " + *name + ": available bounded to 0 to " +
                                 std::to_string(Dungeon::kMaxAvatarsPerRoom) + " opponents a room");
            } else {
                Skipped("dungeon " + *name + ": unreadable available");
            }
        }
        // The presence of the element is enough; its attributes and content are not read.
        if (avatars.child("alltotem")) kind->_onlyTotem = true;
        if (const pugi::xml_node all = avatars.child("allavatar")) {
            // The skin must parse as an integer, yet it is kept as text.
            if (const auto skin = XmlAttr::Text(all, "skin"); skin && Number::ParseInt(*skin).Ok())
                kind->_onlyAvatar = *skin;
            else
                Skipped("dungeon " + *name + ": allavatar without a readable skin");
        }
        if (avatars.child("totem_avatar_50_50")) kind->_totemAndAvatar = true;
        if (const pugi::xml_node totem = avatars.child("totem")) {
            if (const auto ratio = Pair(totem, "enableRatioYesNo")) {
                kind->_totemEnableFrequencyMin = ratio->first;
                kind->_totemEnableFrequencyMax = ratio->second;
            } else {
                Skipped("dungeon " + *name + ": totem without a readable enableRatioYesNo");
            }
            // The family weights are read even when the ratio above was skipped. A family listed
            // twice keeps its last weight.
            for (pugi::xml_node t : totem.children("totemtype")) {
                const auto family = XmlAttr::Text(t, "value");
                const auto weight = XmlAttr::Int(t, "ratio");
                if (!family || !weight.Ok()) {
                    Skipped("dungeon " + *name + ": totemtype without a value or a readable ratio");
                    continue;
                }
                kind->_totemRatioFrequency[TotemTypeOf(*family)] = weight.value;
            }
        }
        if (const pugi::xml_node exp = avatars.child("exp")) {
            if (const auto file = XmlAttr::Text(exp, "file"))
                kind->_expFile = *file;
            else
                Skipped("dungeon " + *name + ": exp without a file");
        }
    }
    _dungeons.push_back(kind);
}

// One parameter may carry a float, an int, a bool and a string at once, and they are stored side
// by side under its name.
void Data::ReadParameters(const pugi::xml_node& root) {
    for (pugi::xml_node p : root.children("parameters")) {
        const auto name = XmlAttr::Text(p, "name");
        if (!name) {
            Skipped("parameters without a name");
            continue;
        }
        Value value;
        const auto f = Decimal(p, "float");
        const auto i = XmlAttr::Int(p, "int");
        const auto b = XmlAttr::Bool(p, "bool");
        // Missing is no error, but a single attribute that is present and unreadable drops the
        // whole parameter. With only int="5" the entry holds 5, 0 and false; with float="abc"
        // beside it, nothing is stored.
        const bool bad = f.status != ParseStatus::kMissing && !f.Ok();
        if (bad || (i.status != ParseStatus::kMissing && !i.Ok()) ||
            (b.status != ParseStatus::kMissing && !b.Ok())) {
            Skipped("parameter " + *name + " with an unreadable value");
            continue;
        }
        value._float = f.Or(0);
        value._int = i.Or(0);
        value._bool = b.Or(false);
        // The string stays optional, so a parameter without one differs from a parameter with an
        // empty one.
        value._string = XmlAttr::Text(p, "string");
        _parameters.Values[*name] = value;
    }
}
