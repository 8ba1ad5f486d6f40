/*
 * Answers questions about the loaded dungeon content: which card line, dungeon kind or prize to
 * draw, and what a parameter or formula is worth. Most lookups that miss return a harmless
 * default, many with a log entry, so that a gap in the content does not stop the game. Draws work
 * in thousandths, a number from a range scaled by 1000 and divided back, so the result stays below
 * the upper end. A maze gets its own copy of a random kind, while a lookup by name hands out the
 * table's entry.
 */
#include "dungeon/model/dungeon_game_data.h"

#include <algorithm>
#include <exception>

#include "dungeon/model/dungeon_mission_objects.h"
#include "dungeon/model/dungeon_missions.h"
#include "foundation/xml.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

using Data = KOTRIL_DungeonGameData;

// --- card packs ---

const std::string& Data::CardPack::Item(int index) const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string none;
    if (_data.empty()) return none;
    if (index < 0 || index >= static_cast<int>(_data.size())) return _data[0];
    return _data[static_cast<std::size_t>(index)];
}

std::pair<float, float> Data::CardPack::BoundedRange(float low, float high, std::size_t lines) {
    // The cap keeps the scaled draw within an int: 1000000 * 1000 is below 2147483647. A range
    // past the pack's end shrinks, so (8, 12) on five lines becomes (5, 5).
    const float top = std::min(static_cast<float>(lines), kMaxIndex);
    return {std::clamp(low, 0.0f, top), std::clamp(high, 0.0f, top)};
}

int Data::CardPack::DrawIndex(Type type) const {
    const auto it = _rangeCardByType.find(type);
    if (it == _rangeCardByType.end()) {
        const char* name = typeName[static_cast<std::size_t>(type)];
        Log::Warning(std::string("*** card pack ") + _name + ": no range for " + name);
        Log::Error(std::string("*** The key is not present in the Dictionary: ") + name);
        return 0;
    }
    const auto [low, high] = BoundedRange(it->second.first, it->second.second, _data.size());
    // An empty range has nothing to draw from: its low end stands for it.
    if (high <= low) return static_cast<int>(low);
    // The range (10, 20) draws from 10000 to 19999 and gives 10 to 19. Ends may be fractions: (0,
    // 2.5) draws up to 2499, so index 2 has half as many numbers as 0 or 1.
    return Random::NormalInt(static_cast<int>(low * 1000), static_cast<int>(high * 1000) - 1) / 1000;
}

std::string Data::CardPack::GetRandomCardByType(Type type) const {
    // kAll and kSpecial may give special lines, so their first draw is returned as it is.
    const bool animal = type != Type::kAll && type != Type::kSpecial;
    // The limit keeps a range made up of special lines from looping forever.
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        const std::string& line = Item(DrawIndex(type));
        if (!animal || line.find("special_") == std::string::npos) return line;
        Log::Warning(std::string("**** Errore: ho tornato una carta speciale quando invece dovevo avere una "
                                 "carta: ") +
                     typeName[static_cast<std::size_t>(type)]);
    }
    // A range of special lines only: the first plain line of the range, else line 0.
    const auto [low, high] = GetRangeCardByType(type);
    // A fixed scan, not a draw: it finds a plain line the random draws happened to miss.
    for (int i = std::max(low, 0); i < high && i < static_cast<int>(_data.size()); ++i)
        if (_data[static_cast<std::size_t>(i)].find("special_") == std::string::npos)
            return _data[static_cast<std::size_t>(i)];
    return Item(0);
}

std::string Data::CardPack::GetRandomCard() const {
    return Item(DrawIndex(Type::kAll));
}

std::pair<int, int> Data::CardPack::GetRangeCardByType(Type type) const {
    const auto it = _rangeCardByType.find(type);
    if (it == _rangeCardByType.end()) return {0, 0};
    const auto [low, high] = BoundedRange(it->second.first, it->second.second, _data.size());
    return {static_cast<int>(low), static_cast<int>(high)};
}

// --- parameters ---

const Data::Value& Data::Parameters::Get(const std::string& name) const {
    static const Value none;
    const auto it = Values.find(name);
    if (it != Values.end()) return it->second;
    // insert reports true only for a new name, which limits the warning to the first lookup;
    // _warned is mutable because the getters are const.
    if (_warned.insert(name).second) Log::Warning("*** dungeon parameter missing: " + name);
    return none;
}

// Each getter reads its own member with no conversion between them, so a parameter that holds only
// text reads as 0 here.
int Data::Parameters::GetInt(const std::string& name) const {
    return Get(name)._int;
}

float Data::Parameters::GetFloat(const std::string& name) const {
    return Get(name)._float;
}

std::string Data::Parameters::GetString(const std::string& name) const {
    return Get(name)._string.value_or("");
}

bool Data::Parameters::GetBool(const std::string& name) const {
    return Get(name)._bool;
}

// --- dungeon kinds ---

Data::Dungeon::MissionType Data::Dungeon::StringToType(const std::string& text) {
    return text == "find" ? MissionType::kFindObjects : MissionType::kkillThemAll;
}

const char* Data::Dungeon::TypeToString(MissionType type) {
    return type == MissionType::kFindObjects ? "find" : "kill";
}

int Data::Dungeon::GetRandomBackgroundIndex(int environment) {
    // Integer division turns 0 to 4999 into 0 to 4, and below 5000 to 8999 into 5 to 8.
    if (environment == static_cast<int>(KOTRIL_DungeonMissions::TypeEnviromentMission::kRovine))
        return Random::NormalInt(0, 4999) / 1000;
    if (environment == static_cast<int>(KOTRIL_DungeonMissions::TypeEnviromentMission::kLava))
        return Random::NormalInt(5000, 8999) / 1000;
    return 0;
}

std::string Data::Dungeon::GetBackgroundNameByIndex(int index) const {
    if (index >= 0 && index < static_cast<int>(_backgrounds.size()))
        return _backgrounds[static_cast<std::size_t>(index)];
    Log::Warning("*** dungeon " + _name + ": no room picture " + std::to_string(index));
    return "";
}

// Gives -1 for an unknown name, without the warning of the opposite lookup.
int Data::Dungeon::GetIndexBackgroundByName(const std::string& name) const {
    const auto it = std::find(_backgrounds.begin(), _backgrounds.end(), name);
    return it == _backgrounds.end() ? -1 : static_cast<int>(it - _backgrounds.begin());
}

Template Data::Dungeon::GetBackgroundByName(const std::string& name) const {
    // The views belong to the kept content object, not to the kind, so there is none to find
    // before that object has woken.
    if (Data* data = GetInstance())
        for (const RoomView& view : data->_roomViews)
            if (view.Name == name) return view._template;
    return {};
}

void Data::Dungeon::SetMission(const std::string& type, int name, int objectType, int count) {
    _missionType = StringToType(type);
    _objectToFindName = name;
    _objectToFindType = objectType;
    _objectsCountToFind = count;
}

void Data::Dungeon::CreateObjectsForMission() {
    _objectToFindName = KOTRIL_DungeonMissionObjects::GetObjectName();
    _objectToFindType = KOTRIL_DungeonMissionObjects::GetObjectType();
    // A count of 0 is what IsFoundEveryObjects takes as finished, so a new mission must start with
    // at least one object.
    if (_objectsCountToFind == 0) _objectsCountToFind = 1;
}

void Data::Dungeon::ParseVariable() const {
    // An empty formula has no variables and is no error, so it is passed over without a warning.
    if (_xmlComputeExp.empty()) return;
    try {
        Util_XML::ParseVariables(_xmlComputeExp);
    } catch (const std::exception& e) {
        Log::Warning("*** dungeon " + _name + ": formula unreadable: " + e.what());
    }
}

int Data::Dungeon::ComputeCardExpByXML() const {
    try {
        // The cast drops the fraction, so 12.9 gives 12. ParseVariable is not called here; handing
        // over the formula's variables is a separate step.
        return static_cast<int>(Util_XML::ParseMathExpression(_xmlComputeExp, 1));
    } catch (const std::exception& e) {
        Log::Warning("*** dungeon " + _name + ": formula unreadable: " + e.what());
        return 0;
    }
}

int Data::Dungeon::GetTotemFrequencyByType(TotemType type) const {
    const auto it = _totemRatioFrequency.find(type);
    if (it != _totemRatioFrequency.end()) return it->second;
    Log::Warning("*** dungeon " + _name + ": no totem weight for family " +
                 std::to_string(static_cast<int>(type)));
    return 0;
}

// --- the content ---

Data::CardPack* Data::GetCardPackByName(const std::string& tag) {
    const auto it = _cardsPack.find(tag);
    // Points into the map itself, so it is valid only while that entry stays there.
    if (it != _cardsPack.end()) return &it->second;
    Log::Warning("*** Error cannot found card pack " + tag);
    return nullptr;
}

std::shared_ptr<Data::Dungeon> Data::GetDungeon() {
    if (_dungeons.empty()) return nullptr;
    const int count = static_cast<int>(_dungeons.size());
    // With three kinds the draw is 0 to 2999, which gives 0, 1 or 2; the clamp holds the index
    // inside the list.
    const int index = std::clamp(Random::NormalInt(0, count * 1000 - 1) / 1000, 0, count - 1);
    // The mission fields change during play, so the object is set on this copy and the table's
    // kind stays as loaded.
    auto kind = std::make_shared<Dungeon>(*_dungeons[static_cast<std::size_t>(index)]);
    if (kind->_missionType == Dungeon::MissionType::kFindObjects) kind->CreateObjectsForMission();
    return kind;
}

std::shared_ptr<Data::Dungeon> Data::GetDungeon(const std::string& name) {
    // Returns the shared table entry, not a copy: a change made through it would show in the
    // tables.
    for (const auto& kind : _dungeons)
        if (kind->_name == name) return kind;
    return nullptr;
}

// Reads the parameters again on each call, replacing the members' initial values; a missing
// parameter therefore weighs 0, not its initial 60 or 10.
std::vector<float> Data::SpecialGiftFrequency() {
    const Parameters& p = _parameters;
    _specialGiftFrequency_SpecialCard = p.GetInt("specialGiftFrequency_SpecialCard");
    _specialGiftFrequency_Exp250M = p.GetInt("specialGiftFrequency_Exp250M");
    _specialGiftFrequency_Exp500M = p.GetInt("specialGiftFrequency_Exp500M");
    _specialGiftFrequency_Exp1000M = p.GetInt("specialGiftFrequency_Exp1000M");
    _specialGiftFrequency_Exp250F = p.GetInt("specialGiftFrequency_Exp250F");
    _specialGiftFrequency_Exp500F = p.GetInt("specialGiftFrequency_Exp500F");
    _specialGiftFrequency_Exp1000F = p.GetInt("specialGiftFrequency_Exp1000F");
    _specialGiftFrequency_Animal = p.GetInt("specialGiftFrequency_Animal");
    // The list is a member and would grow with each call if it were not emptied.
    _specialGiftFrequency.clear();
    for (int w :
         {_specialGiftFrequency_SpecialCard, _specialGiftFrequency_Exp250M, _specialGiftFrequency_Exp500M,
          _specialGiftFrequency_Exp1000M, _specialGiftFrequency_Exp250F, _specialGiftFrequency_Exp500F,
          _specialGiftFrequency_Exp1000F, _specialGiftFrequency_Exp1000F})
        _specialGiftFrequency.push_back(static_cast<float>(w));
    // The animal weight joins the list only after a hard or master mission, so the list's length
    // depends on the last difficulty.
    const DungeonMissionType last = KOTRIL_DungeonMissions::_lastMissionDifficulty;
    if (last == DungeonMissionType::kHard || last == DungeonMissionType::kMaster)
        _specialGiftFrequency.push_back(static_cast<float>(_specialGiftFrequency_Animal));
    return _specialGiftFrequency;
}

// The weights are rebuilt for each draw, so new parameters or another last difficulty count at
// once.
int Data::GetSpecialGiftCard() {
    return Random::Choice(SpecialGiftFrequency());
}

std::string Data::FormulaText(const std::string& name) const {
    for (const NamedText& t : _formulaTexts)
        if (t.Name == name) return t._text;
    return "";
}
