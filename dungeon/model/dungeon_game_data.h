#pragma once
// The dungeon's content as the server publishes it in "dungeon.xml": card packs with per-family line
// ranges, the dungeon kinds, the named parameters and the prize weights. One kept object of the hall
// scene; it loads when it starts and again on each Load, through the loader the hall installs.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_manager.h"
#include "platform/formats/number.h"

namespace pugi {
class xml_node;
}

// The animal family of a totem or a dungeon kind; 1 to 6 are the animal card types.
enum class KOTRIL_DungeonTotemType { kNone = 0, kLand, kAmphibia, kWater, kFlying, kInsects, kPrehistoric };

// The prize kinds of the dungeon's prize pop-ups.
enum class SpecialCardInsideTreasure {
    kSpecial = 0,
    kExpM_250,
    kExpM_500,
    kExpM_1000,
    kExpF_250,
    kExpF_500,
    kExpF_1000,
    kExpM_5000,
    kExpF_5000,
    kExpM_1500,
    kExpF_1500,
    kAnimal,
};

class KOTRIL_DungeonGameData : public Component {
public:
    using TotemType = KOTRIL_DungeonTotemType;

    class CardPack {
    public:
        enum class Type { kAll = 0, kLand, kAmphibia, kWater, kFlying, kInsects, kPrehistoric, kSpecial };
        static constexpr std::array<const char*, 8> typeName = {
            "all", "land", "amphibia", "water", "flying", "insects", "prehistoric", "special"};
        // Most draws of one line before a family that keeps giving special lines gives up.
        static constexpr int kMaxDraws = 100;

        std::string _name;
        std::vector<std::string> _data;  // card lines; a line's index is its position from 0
        std::map<Type, std::pair<float, float>> _rangeCardByType;  // (low, high): indices low to high - 1

        // Most lines a range reaches: its draw works in thousandths of an index, within an int.
        static constexpr float kMaxIndex = 1000000;
        // The range within the pack's lines (0 to the line count, and never past kMaxIndex).
        static std::pair<float, float> BoundedRange(float low, float high, std::size_t lines);

        // A line of the family's range; special lines are drawn again for the animal families.
        std::string GetRandomCardByType(Type type) const;
        // A line of the kAll range, special ones included.
        std::string GetRandomCard() const;
        std::pair<int, int> GetRangeCardByType(Type type) const;
        // The line at that index, or line 0 when there is none; empty for a pack without lines.
        const std::string& Item(int index) const;

    private:
        int DrawIndex(Type type) const;
    };

    // One parameter: the members its element did not give stay 0, 0, none, false.
    struct Value {
        std::optional<std::string> _string;  // first, so that a value can be written as {"text"}
        float _float = 0;
        int _int = 0;
        bool _bool = false;
    };
    struct Parameters {
        std::map<std::string, Value> Values;

        // An absent name reads as the empty value, with one warning per name.
        int GetInt(const std::string& name) const;
        float GetFloat(const std::string& name) const;
        std::string GetString(const std::string& name) const;
        bool GetBool(const std::string& name) const;

    private:
        const Value& Get(const std::string& name) const;
        mutable std::set<std::string> _warned;
    };
    using Paramaters = Parameters;

    // A dungeon kind. The mission fields are the maze's to change once it holds the kind.
    class Dungeon {
    public:
        enum class MissionType { kkillThemAll = 0, kFindObjects = 1 };
        // Most opponents a room holds: the figures its locators can show beside the chest.
        static constexpr int kMaxAvatarsPerRoom = 6;

        std::string _name;
        std::string _cardsPack;
        TotemType _type = TotemType::kNone;
        std::vector<std::string> _backgrounds;
        MissionType _missionType = MissionType::kkillThemAll;
        int _objectToFindType = -1;
        int _objectToFindName = -1;
        int _objectsCountToFind = 0;
        int _minAvatarForRoom = 3, _maxAvatarForRoom = 4;
        int _totemEnableFrequencyMin = 0, _totemEnableFrequencyMax = 0;
        std::map<TotemType, int> _totemRatioFrequency;
        bool _onlyTotem = false;
        std::string _onlyAvatar = "-1";
        bool _totemAndAvatar = false;
        std::string _xmlComputeExp;
        std::string _expFile;  // the formula file named by the document; loaded after the document

        // The text form kept in the maze file: name, mission fields and formula.
        std::string ToString() const;
        // Takes name, mission fields and formula from a text form; a form that does not read, or
        // lacks an element, is logged and leaves what was already set (false).
        bool InitFromXML(const std::string& text);

        static MissionType StringToType(const std::string& text);
        static const char* TypeToString(MissionType type);

        // A room picture index of the environment: ruins 0 to 4, lava 5 to 8, 0 for any other.
        static int GetRandomBackgroundIndex(int environment);
        // The picture name at that index; empty, with a warning, outside the list.
        std::string GetBackgroundNameByIndex(int index) const;
        int GetIndexBackgroundByName(const std::string& name) const;
        // The room view of that picture name; an empty template when there is none.
        Template GetBackgroundByName(const std::string& name) const;
        void SetMission(const std::string& type, int name, int objectType, int count);
        void CreateObjectsForMission();
        // Hands the formula's variables to the evaluator; a formula that does not read adds none.
        void ParseVariable() const;
        // Evaluates the formula document; 1 when it is empty, 0 when it does not read.
        int ComputeCardExpByXML() const;

        const std::string& Name() const { return _name; }
        const std::string& CardsPack() const { return _cardsPack; }
        TotemType Type() const { return _type; }
        MissionType GetMissionType() const { return _missionType; }
        int GetMissionObjectName() const { return _objectToFindName; }
        int GetMissionObjectType() const { return _objectToFindType; }
        int GetMissionObjectCount() const { return _objectsCountToFind; }
        void SetFoundObject(int count) { _objectsCountToFind = count; }
        bool IsFoundEveryObjects() const { return _objectsCountToFind == 0; }
        bool IsOnlyTotem() const { return _onlyTotem; }
        bool IsAvatarAndTotem5050() const { return _totemAndAvatar; }
        const std::string& IsOnlyAvatar() const { return _onlyAvatar; }
        int MinAvatarPerRoom() const { return _minAvatarForRoom; }
        int MaxAvatarPerRoom() const { return _maxAvatarForRoom; }
        int GetTotemPossibilityMin() const { return _totemEnableFrequencyMin; }
        int GetTotemPossibilityMax() const { return _totemEnableFrequencyMax; }
        // The family's weight; 0, with a warning, for a family the kind does not list.
        int GetTotemFrequencyByType(TotemType type) const;
    };

    // The object tables of the document; nothing reads them.
    struct Objects {
        struct Table {
            std::map<std::string, std::string> _objects;  // name -> template name
        };
        Table _onceObjects, _moreObjects;
    };

    struct NamedText {
        std::string Name;
        std::string _text;
    };
    struct RoomView {
        std::string Name;
        Template _template;
    };

    // A decimal attribute with "." or "," as the separator, through the strict helper.
    static Parsed<float> Decimal(const pugi::xml_node& node, const char* name);

    // False while a load runs; true once the document has been read (or could not be).
    static inline bool Done = false;
    // The kept instance; null until it has woken.
    static KOTRIL_DungeonGameData* GetInstance() { return _instance.Get(); }

    // The built-in copies: "dungeon.xml", the formula texts and the room-view names.
    KOTRIL_DungeonGameData();

    void Awake() override;
    void Start() override;

    // Where a load goes: the server's loader (KOTRIL_DungeonGameDataLoader), installed by the hall when
    // it makes the kept object, so that the tables themselves send no request.
    static inline std::function<void(KOTRIL_DungeonGameData&)> Loader;
    // Starts a load through Loader: offline the built-in copy, online the server's, falling back to the
    // built-in one. Without a loader nothing is loaded (logged).
    void Load();
    // The number of a new load; a load still running gives way once a later one has begun.
    int BeginLoad() { return ++_loadSerial; }
    bool IsLatestLoad(int serial) const { return serial == _loadSerial; }
    // Reads a "dungeon.xml" text into the tables (the formulas are loaded afterwards by the load);
    // false, keeping the tables, when the text is not XML.
    bool ReadText(const std::string& text);

    Parameters& GetParameters() { return _parameters; }
    // The pack of that tag, or null with a warning.
    CardPack* GetCardPackByName(const std::string& tag);
    int GetCardPackCount() const { return static_cast<int>(_cardsPack.size()); }
    // A copy of a random kind (a find kind draws its object on the copy); null when there is none.
    // The tables themselves never change: every maze keeps its own copy.
    std::shared_ptr<Dungeon> GetDungeon();
    // The kind of that name in the tables, or null.
    std::shared_ptr<Dungeon> GetDungeon(const std::string& name);
    // Base64 of the LZF-compressed UTF-16LE bytes of a text, and back (no value when it does not
    // decode); the empty text is kept as the empty text.
    static std::string PackText(const std::string& text);
    static std::optional<std::string> UnpackText(const std::string& packed);
    const std::vector<std::shared_ptr<Dungeon>>& Dungeons() const { return _dungeons; }
    std::vector<float> SpecialGiftFrequency();
    int GetSpecialGiftCard();
    const Objects& GetObjects() const { return _objects; }
    // The built-in formula text of that file name; empty when there is none.
    std::string FormulaText(const std::string& name) const;

    bool IsDungeonFinished() const { return _dungeonFinished; }
    void IsDungeonFinished(bool finished) { _dungeonFinished = finished; }
    int CurrentDungeonID() const { return _idCurrentDungeon; }
    void CurrentDungeonID(int id) { _idCurrentDungeon = id; }

    std::string _dungeonXML;
    bool _loadOnStart = true;  // a test installs tables of its own
    std::vector<RoomView> _roomViews;
    std::vector<NamedText> _formulaTexts;
    std::vector<RoomView> _objectViews;

    std::map<std::string, CardPack> _cardsPack;
    Objects _objects;
    std::vector<std::shared_ptr<Dungeon>> _dungeons;
    Parameters _parameters;

    int _specialGiftFrequency_SpecialCard = 60, _specialGiftFrequency_Exp250M = 10,
        _specialGiftFrequency_Exp500M = 10, _specialGiftFrequency_Exp1000M = 10,
        _specialGiftFrequency_Exp250F = 10, _specialGiftFrequency_Exp500F = 10,
        _specialGiftFrequency_Exp1000F = 10, _specialGiftFrequency_Animal = 10;
    std::vector<float> _specialGiftFrequency;

private:
    void ReadCards(const pugi::xml_node& root);
    void ReadDungeon(const pugi::xml_node& element);
    void ReadParameters(const pugi::xml_node& root);

    bool _dungeonFinished = false;
    int _idCurrentDungeon = -1;
    int _loadSerial = 0;
    static inline Ref<KOTRIL_DungeonGameData> _instance;
};
