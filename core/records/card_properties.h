#pragma once
// The record of one card of any family (animal, special, black, pack) with its "@"-separated card
// line, its binary record and the values derived from the level.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/event.h"

class Util_File;

class KOTRIL_CardProperties {
public:
    enum class AAcard_Type : std::int32_t {
        kNone = 0,
        kLand = 1,
        kAmphibia = 2,
        kWater = 3,
        kFlying = 4,
        kInsects = 5,
        kPrehistoric = 6,
        kSpecial_Power_1_Land = 7,
        kSpecial_Power_1_Amphibia = 8,
        kSpecial_Power_1_Water = 9,
        kSpecial_Power_1_Flying = 10,
        kSpecial_Power_1_Insects = 11,
        kSpecial_Power_1_Prehistoric = 12,
        kSpecial_Power_2_Land = 13,
        kSpecial_Power_2_Amphibia = 14,
        kSpecial_Power_2_Water = 15,
        kSpecial_Power_2_Flying = 16,
        kSpecial_Power_2_Insects = 17,
        kSpecial_Power_2_Prehistoric = 18,
        kSpecial_Power_3_Land = 19,
        kSpecial_Power_3_Amphibia = 20,
        kSpecial_Power_3_Water = 21,
        kSpecial_Power_3_Flying = 22,
        kSpecial_Power_3_Insects = 23,
        kSpecial_Power_3_Prehistoric = 24,
        kSpecial_Power_1_All = 25,
        kSpecial_Power_3_All = 26,
        kSpecial_Handicap_1_Opponent = 27,
        kSpecial_Power_2_All = 28,
        kSpecial_Power_5_All = 29,
        kSpecial_Power_4_Land = 30,
        kSpecial_Power_4_Amphibia = 31,
        kSpecial_Power_4_Water = 32,
        kSpecial_Power_4_Flying = 33,
        kSpecial_Power_4_Insects = 34,
        kSpecial_Power_4_Prehistoric = 35,
        kSpecial_Power_5_Land = 36,
        kSpecial_Power_5_Amphibia = 37,
        kSpecial_Power_5_Water = 38,
        kSpecial_Power_5_Flying = 39,
        kSpecial_Power_5_Insects = 40,
        kSpecial_Power_5_Prehistoric = 41,
        kBlack_Caos = 42,
        kBlack_Double = 43,
        kBlack_Duplice = 44,
        kBlack_Forza = 45,
        kBlack_Involuzione = 46,
        kBlack_Veleno = 47,
        kBlack_Zombie = 48,
        kCustom = 49,
    };
    enum class AAcard_Grender : std::int32_t {
        kNone = 0,
        kMale = 1,
        kFemale = 2,
        kSpecial = 3,
        kBlack = 4,
        kBustine = 5
    };
    enum class AAcard_Evolution : std::int32_t { kNone = 0, kPet = 1, kAdult = 2, kEvolved = 3 };

    using DelegateNextLevel = std::function<void()>;
    using DelegateNextLevelAttack = std::function<void()>;
    using DelegateNextLevelDefence = std::function<void()>;
    using DelegateAddedExp = std::function<void(int point)>;
    using DelegateEndAddedExpPoints = std::function<void()>;

    KOTRIL_CardProperties() = default;
    KOTRIL_CardProperties(const KOTRIL_CardProperties&) = delete;
    KOTRIL_CardProperties& operator=(const KOTRIL_CardProperties&) = delete;

    // Fills the record from a card line; the id, or -1 when a field does not read (fields read before
    // the failing one keep their new values).
    int InitFromString(const std::string& arg0);
    // The 17-field card line. A missing picture name is written, and from then on stored, as "none".
    std::string ToString();

    void Write(Util_File& handle) const;
    void Read(Util_File& handle);

    // Copies every field but the custom parameter and takes over src's subscribers.
    void Clone(KOTRIL_CardProperties& src);

    int ID() const { return _ID; }
    AAcard_Type Type() const { return _type; }
    AAcard_Grender Grender() const { return _grender; }
    int Exp() const { return _experience; }
    int Experience() const { return _experience; }
    // Lowered to the highest card level once the tuning values exist.
    void Experience(int level);
    float ExpProgress() const { return _expProgressValue; }
    void ExpProgress(float value) { _expProgressValue = value; }

    float TotalExpProgress() const;
    int Attack() const;
    int Defence() const;
    int Power() const;
    AAcard_Evolution Evolution() const;

    std::string TypeDesc() const { return TypeToString(_type); }
    std::string TypeToString(AAcard_Type type) const;
    static std::string GrenderToString(AAcard_Grender grender);
    static std::string GetNameType(AAcard_Type type);

    void TestIncrementFeedingCountWater(int index) { _feeding_count_water = index; }

    // Levelling with the animated bar; defined with the experience code (core/card_experience.cpp).
    void AddExperience(float EXP, bool now, bool anim, bool noMult);
    bool IsAddExperience() const;
    // One frame's step of the bar; true when it changed the growth stage.
    bool UpdateProgressBar();

    // Ids handed to lines that carry none, counted over the whole run; tests reset it.
    static int Index() { return _index; }
    static void ResetIndexForTests() { _index = 0; }

    // Held by pointer so that Clone can hand the subscriber lists over to another record.
    std::unique_ptr<Event<>> OnNextLevel = std::make_unique<Event<>>();
    std::unique_ptr<Event<>> OnNextLevelAttack = std::make_unique<Event<>>();
    std::unique_ptr<Event<>> OnNextLevelDefence = std::make_unique<Event<>>();
    std::unique_ptr<Event<int>> OnAddedExp = std::make_unique<Event<int>>();
    std::unique_ptr<Event<>> OnEndAddedExpPoints = std::make_unique<Event<>>();

    // Screens edit records in place (levels, feeding counts, uses), so the fields stay open.
    int _ID = 0;
    std::string _name;
    AAcard_Type _type = AAcard_Type::kNone;
    AAcard_Grender _grender = AAcard_Grender::kNone;
    std::string _fileBackground;
    std::string _fileAnimal;
    int _attack = 0;
    int _defence = 0;
    int _experience = 1;
    float _expPetMult = 1.0f;
    float _expAdultMult = 1.0f;
    float _expEvoMult = 1.0f;
    int _maxAttack = 0;
    int _maxDefence = 0;
    float _expProgress = 0.0f;
    float _expProgressValue = 0.0f;
    int _feeding_count_bread = 0;
    float _feeding_counter_bread = 0.0f;
    int _feeding_count_water = 0;
    float _feeding_counter_water = 0.0f;
    bool _selected = false;
    bool _digital = true;
    int _counter_usage = 10;
    int _total_usage = 10;
    std::string _customParameter;
    float _expProgressToAdd = 0.0f;
    float _waiting = 0.0f;
    int _counter = 0;

private:
    static inline int _index = 0;
};

// The type of a code as a card line carries it (any case); kCustom for an unknown code.
KOTRIL_CardProperties::AAcard_Type CardTypeFromCode(std::string_view code);
