/*
 * Converts a card record to and from its two stored forms and works out the values derived from
 * its level. InitFromString and ToString handle the text line, whose fields are split by '@';
 * Write and Read handle a binary sequence and must agree on its order. One code table serves both
 * directions of the type field. Attack, Defence and Power add a share of growth to the base
 * values, and that share, like the evolution stage, depends on limits held by the game properties
 * object.
 */
#include "core/records/card_properties.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/model/game_properties.h"
#include "foundation/debug_console.h"
#include "foundation/file.h"
#include "foundation/float.h"
#include "foundation/texts.h"
#include "foundation/xml.h"
#include "platform/engine/log.h"
#include "platform/formats/number.h"

using CardType = KOTRIL_CardProperties::AAcard_Type;
using CardGrender = KOTRIL_CardProperties::AAcard_Grender;

namespace {

// Codes by type value; 0 and 49 have no fixed code.
constexpr std::array<std::string_view, 50> kTypeCodes = {
    "",     "l",    "a",    "w",    "f",    "i",    "p",    "l1",   "a1",   "w1",   "f1", "i1", "p1",
    "l2",   "a2",   "w2",   "f2",   "i2",   "p2",   "l3",   "a3",   "w3",   "f3",   "i3", "p3", "all1",
    "all3", "min1", "all2", "all5", "l4",   "a4",   "w4",   "f4",   "i4",   "p4",   "l5", "a5", "w5",
    "f5",   "i5",   "p5",   "bkcs", "bkdb", "bkdp", "bkfz", "bkiz", "bkvn", "bkzb", ""};

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold, hence the step
    // through unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Runs one step past the end so that the last field is closed too. Empty fields vanish and later
// ones move up: "@7@@bear" gives "7" and "bear", so a field's position holds only if those before
// it are filled.
std::vector<std::string> SplitDroppingEmpty(std::string_view s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '@') {
            if (i > start) out.emplace_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

std::string TrimSpaces(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

// A numeric field that does not read ends the reading of the line.
struct FieldError {};

// Turns any parse failure into FieldError, so InitFromString can reject the line in a single
// handler.
int ReadInt(const std::string& field) {
    try {
        return Float::ParseInt32(field);
    } catch (const std::exception&) {
        throw FieldError{};
    }
}

float ReadFloat(const std::string& field) {
    try {
        return Float::Parse(field);
    } catch (const std::exception&) {
        throw FieldError{};
    }
}

}  // namespace

// The position in the table is the type value, so "W1" is lowered to "w1" and gives 9. An empty
// code matches entry 0, and an unlisted code becomes kCustom.
CardType CardTypeFromCode(std::string_view code) {
    const std::string lower = Lower(code);
    for (std::size_t i = 0; i < 49; ++i)
        if (kTypeCodes[i] == lower) return static_cast<CardType>(i);
    return CardType::kCustom;
}

// Returns the card's id, or -1 when the line is rejected. Fields are stored as they are read, so
// after -1 the record may be partly overwritten and should not be used.
int KOTRIL_CardProperties::InitFromString(const std::string& arg0) {
    std::string compact;
    compact.reserve(arg0.size());
    for (char c : arg0)
        if (c != ' ') compact.push_back(c);
    std::vector<std::string> fields = SplitDroppingEmpty(compact);

    // A line with 16 fields or fewer is taken to lack its id, and the next _index is put in front:
    // with _index at 4, "@m@4001..." becomes "@5@m@4001...". This relies on the line starting with
    // '@', or the number would join the first field.
    if (fields.size() <= 16) {
        Log::Warning("Errore parsing data: " + compact);
        ++_index;
        fields = SplitDroppingEmpty("@" + std::to_string(_index) + arg0);
    }
    // The second attempt splits the original text, spaces included, so its fields can still have
    // spaces around them.
    for (auto& field : fields) field = TrimSpaces(field);

    // Fields 0 to 14 are read below without a size check, so 15 is the least that can be accepted;
    // fields 15 to 17 have defaults.
    if (fields.size() < 15) {
        Log::Warning("* Carta non inserita: " + arg0);
        return -1;
    }

    try {
        _ID = Float::ParseInt32(fields[0]);
    } catch (const std::exception& e) {
        // An id that does not read makes the whole line unusable: it could never be saved back.
        Log::Error("*** Format Exception: " + fields[0] + "\n" + e.what() + "\n" + arg0);
        return -1;
    }

    // A letter outside these five leaves _grender as it was.
    const std::string kind = Lower(fields[1]);
    if (kind == "m")
        _grender = CardGrender::kMale;
    else if (kind == "f")
        _grender = CardGrender::kFemale;
    else if (kind == "s")
        _grender = CardGrender::kSpecial;
    else if (kind == "b")
        _grender = CardGrender::kBlack;
    else if (kind == "x")
        _grender = CardGrender::kBustine;

    _name = fields[2];
    _type = CardTypeFromCode(fields[3]);
    // The unlisted code is kept in lower case because TypeToString returns it for kCustom.
    if (_type == CardType::kCustom) _customParameter = Lower(fields[3]);
    _fileAnimal = fields[4];
    _fileBackground = fields[5];

    try {
        _attack = ReadInt(fields[6]);
        _defence = ReadInt(fields[7]);
        _experience = ReadInt(fields[8]);
        _expPetMult = ReadFloat(fields[9]);
        _expAdultMult = ReadFloat(fields[10]);
        _expEvoMult = ReadFloat(fields[11]);
        _maxAttack = ReadInt(fields[12]);
        _maxDefence = ReadInt(fields[13]);
        _expProgressValue = ReadFloat(fields[14]);
        _expProgress = _expProgressValue;
        // Fields 15 and 16 each fill a feeding count and a usage counter; a missing field reads as
        // 0.
        _feeding_count_bread = ReadInt(fields.size() > 15 ? fields[15] : "0");
        _counter_usage = _feeding_count_bread;
        _feeding_count_water = ReadInt(fields.size() > 16 ? fields[16] : "0");
        _total_usage = _feeding_count_water;
        // Without an eighteenth field the card counts as digital; with one, the number must be
        // above 0.
        _digital = fields.size() <= 17 || ReadInt(fields[17]) > 0;
        // The name must itself be a text number. One that does not parse rejects the line here,
        // after the other fields have been stored.
        const int nameText = ReadInt(_name);
        DebugConsole::Log("* InitFromString: creato carta " + Util_Texts::getText(nameText));
    } catch (const FieldError&) {
        Log::Warning("* Carta non inserita: " + arg0);
        return -1;
    }
    return _ID;
}

// Writes seventeen fields in InitFromString's order, enough to pass its field count check as long
// as none is empty. The digital flag is not among them.
std::string KOTRIL_CardProperties::ToString() {
    // The splitter drops empty fields, which would shift the rest of the line, so a placeholder is
    // stored in the record itself. This is why the method cannot be const.
    if (_fileAnimal.empty()) _fileAnimal = "none";
    std::string line;
    line.reserve(96);
    auto add = [&line](std::string_view field) {
        line += '@';
        line += field;
    };
    add(Number::Write(_ID));
    add(GrenderToString(_grender));
    add(_name);
    add(TypeDesc());
    add(_fileAnimal);
    add(_fileBackground);
    add(Number::Write(_attack));
    add(Number::Write(_defence));
    add(Number::Write(_experience));
    // Plain decimals, as in the XML values: the line reader takes no exponent.
    add(Util_XML::FormatFloat(_expPetMult));
    add(Util_XML::FormatFloat(_expAdultMult));
    add(Util_XML::FormatFloat(_expEvoMult));
    add(Number::Write(_maxAttack));
    add(Number::Write(_maxDefence));
    add(Util_XML::FormatFloat(_expProgressValue));
    add(Number::Write(_feeding_count_bread));
    add(Number::Write(_feeding_count_water));
    return line;
}

// Read must take the same values in the same order and types, since no field names are written; a
// change here needs the matching change there. The custom type code and the usage counters are not
// included.
void KOTRIL_CardProperties::Write(Util_File& handle) const {
    handle.Write(_ID);
    handle.Write(_name);
    handle.Write(static_cast<int>(_type));
    handle.Write(static_cast<int>(_grender));
    handle.Write(_fileBackground);
    handle.Write(_fileAnimal);
    handle.Write(_attack);
    handle.Write(_defence);
    handle.Write(_experience);
    handle.Write(_expPetMult);
    handle.Write(_expAdultMult);
    handle.Write(_expEvoMult);
    handle.Write(_maxAttack);
    handle.Write(_maxDefence);
    handle.Write(_expProgress);
    handle.Write(_expProgressValue);
    handle.Write(_feeding_count_bread);
    handle.Write(_feeding_counter_bread);
    handle.Write(_feeding_count_water);
    handle.Write(_feeding_counter_water);
    handle.Write(_selected);
    handle.Write(_digital);
    handle.Write(_waiting);
    handle.Write(_counter);
}

void KOTRIL_CardProperties::Read(Util_File& handle) {
    _ID = handle.ReadInt32();
    _name = handle.ReadString();
    // Stored numbers are cast without a range check. The string conversions cope with unknown
    // values: an empty code for the type, "m" for the grender.
    _type = static_cast<CardType>(handle.ReadInt32());
    _grender = static_cast<CardGrender>(handle.ReadInt32());
    _fileBackground = handle.ReadString();
    _fileAnimal = handle.ReadString();
    _attack = handle.ReadInt32();
    _defence = handle.ReadInt32();
    _experience = handle.ReadInt32();
    _expPetMult = handle.ReadSingle();
    _expAdultMult = handle.ReadSingle();
    _expEvoMult = handle.ReadSingle();
    _maxAttack = handle.ReadInt32();
    _maxDefence = handle.ReadInt32();
    _expProgress = handle.ReadSingle();
    _expProgressValue = handle.ReadSingle();
    _feeding_count_bread = handle.ReadInt32();
    _feeding_counter_bread = handle.ReadSingle();
    _feeding_count_water = handle.ReadInt32();
    _feeding_counter_water = handle.ReadSingle();
    _selected = handle.ReadBoolean();
    _digital = handle.ReadBoolean();
    _waiting = handle.ReadSingle();
    _counter = handle.ReadInt32();
}

// Copies the values but takes over the events, which is why src is not const.
void KOTRIL_CardProperties::Clone(KOTRIL_CardProperties& src) {
    _ID = src._ID;
    _name = src._name;
    _type = src._type;
    _grender = src._grender;
    _fileBackground = src._fileBackground;
    _fileAnimal = src._fileAnimal;
    _attack = src._attack;
    _defence = src._defence;
    _experience = src._experience;
    _expPetMult = src._expPetMult;
    _expAdultMult = src._expAdultMult;
    _expEvoMult = src._expEvoMult;
    _maxAttack = src._maxAttack;
    _maxDefence = src._maxDefence;
    _expProgress = src._expProgress;
    _expProgressValue = src._expProgressValue;
    _feeding_count_bread = src._feeding_count_bread;
    _feeding_counter_bread = src._feeding_counter_bread;
    _feeding_count_water = src._feeding_count_water;
    _feeding_counter_water = src._feeding_counter_water;
    _selected = src._selected;
    _digital = src._digital;
    _counter_usage = src._counter_usage;
    _total_usage = src._total_usage;
    _expProgressToAdd = src._expProgressToAdd;
    _waiting = src._waiting;
    _counter = src._counter;
    // Cloning a card onto itself ends here and leaves its events alone.
    if (&src == this) return;
    // Listeners registered on src now hear this card, and this card's former events are dropped.
    // src gets new, empty events so that its pointers stay usable.
    OnNextLevel = std::exchange(src.OnNextLevel, std::make_unique<Event<>>());
    OnNextLevelAttack = std::exchange(src.OnNextLevelAttack, std::make_unique<Event<>>());
    OnNextLevelDefence = std::exchange(src.OnNextLevelDefence, std::make_unique<Event<>>());
    OnAddedExp = std::exchange(src.OnAddedExp, std::make_unique<Event<int>>());
    OnEndAddedExpPoints = std::exchange(src.OnEndAddedExpPoints, std::make_unique<Event<>>());
}

// Caps the level at the game limit: with a limit of 50, 60 is stored as 50. Without a properties
// object it is stored uncapped, and there is no lower bound.
void KOTRIL_CardProperties::Experience(int level) {
    _experience = level;
    if (const auto tuning = KOTRIL_GameProperties::Instance();
        tuning && _experience > tuning->MAX_CARD_LEVEL())
        _experience = tuning->MAX_CARD_LEVEL();
}

float KOTRIL_CardProperties::TotalExpProgress() const {
    const auto tuning = KOTRIL_GameProperties::Instance();
    // A zero level limit would divide by zero; it reads as no progress.
    if (!tuning || tuning->MAX_CARD_LEVEL() <= 0) return 0.0f;
    // Level 10 of 40 gives 0.25. The cap at 1 is needed because InitFromString and Read set the
    // level without checking the limit.
    return std::min(1.0f, static_cast<float>(_experience) / static_cast<float>(tuning->MAX_CARD_LEVEL()));
}

namespace {
// Base plus the share of the growth earned so far. The values come from deck replies and may be anything,
// so the sum is worked out wide and saturated to the int range.
int Grown(int base, float progress, int growth) {
    // With base 12, progress 0.25 and growth 20, the gain is 5 and the result 17.
    const std::int64_t gained = Number::ToInt(progress * static_cast<float>(growth)).value;
    // Two ints added in 64 bits cannot overflow, and a double holds the sum exactly, whereas a
    // float loses whole numbers above 16,777,216.
    return Number::ToInt(static_cast<double>(std::int64_t{base} + gained)).value;
}
}  // namespace

// _maxAttack is the growth added at full progress, not a ceiling: a base of 12 with 20 here
// reaches 32 at the level limit. Defence works the same way.
int KOTRIL_CardProperties::Attack() const {
    return Grown(_attack, TotalExpProgress(), _maxAttack);
}

int KOTRIL_CardProperties::Defence() const {
    return Grown(_defence, TotalExpProgress(), _maxDefence);
}

int KOTRIL_CardProperties::Power() const {
    // The mean of attack and defence: 17 and 13 give 15. Summing in 64 bits matters because two
    // large ints could overflow before the halving.
    const std::int64_t sum = std::int64_t{Attack()} + Defence();
    return Number::ToInt(static_cast<float>(sum) * 0.5f).value;
}

// Both limits belong to the lower stage: with limits 10 and 20, level 10 is still a pet, 11 and 20
// are adult, and 21 is evolved. Without a properties object the card is a pet.
KOTRIL_CardProperties::AAcard_Evolution KOTRIL_CardProperties::Evolution() const {
    const auto tuning = KOTRIL_GameProperties::Instance();
    if (!tuning || _experience <= tuning->MAX_LEVEL_FOR_PET()) return AAcard_Evolution::kPet;
    if (_experience <= tuning->MAX_LEVEL_FOR_ADULT()) return AAcard_Evolution::kAdult;
    return AAcard_Evolution::kEvolved;
}

// The reverse of CardTypeFromCode. The range check comes before the table lookup because Read can
// leave any number in the type.
std::string KOTRIL_CardProperties::TypeToString(AAcard_Type type) const {
    if (type == CardType::kCustom) return _customParameter;
    const auto value = static_cast<std::int32_t>(type);
    if (value <= 0 || value >= 49) return "";
    return std::string(kTypeCodes[static_cast<std::size_t>(value)]);
}

std::string KOTRIL_CardProperties::GrenderToString(AAcard_Grender grender) {
    switch (grender) {
        case CardGrender::kFemale:
            return "f";
        case CardGrender::kSpecial:
            return "s";
        case CardGrender::kBlack:
            return "b";
        case CardGrender::kBustine:
            return "x";
        // Covers male and unknown values alike, so the line gets a non-empty field that the
        // splitter will keep.
        default:
            return "m";
    }
}

// Six types take their name from the text table, while the kBlack types and kCustom use fixed
// words. The text numbers do not follow the order of the cases (insects 30208, prehistoric 30207),
// so keep the pairs explicit.
std::string KOTRIL_CardProperties::GetNameType(AAcard_Type type) {
    switch (type) {
        case CardType::kLand:
            return Util_Texts::getText(30203);
        case CardType::kFlying:
            return Util_Texts::getText(30204);
        case CardType::kWater:
            return Util_Texts::getText(30205);
        case CardType::kAmphibia:
            return Util_Texts::getText(30206);
        case CardType::kInsects:
            return Util_Texts::getText(30208);
        case CardType::kPrehistoric:
            return Util_Texts::getText(30207);
        case CardType::kBlack_Caos:
            return "Caos";
        case CardType::kBlack_Double:
            return "Double";
        case CardType::kBlack_Duplice:
            return "Duplice";
        case CardType::kBlack_Forza:
            return "Forza";
        case CardType::kBlack_Involuzione:
            return "Involuzione";
        case CardType::kBlack_Veleno:
            return "Veleno";
        case CardType::kBlack_Zombie:
            return "Zombie";
        case CardType::kCustom:
            return "Custom";
        default:
            return "non conosciuto";
    }
}
