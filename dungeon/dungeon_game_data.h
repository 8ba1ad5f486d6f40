#pragma once
// The dungeon configuration: card packs and named parameters. Only what the match requests use.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KOTRIL_DungeonGameData {
public:
    class CardPack {
    public:
        std::string _name;
        std::vector<std::string> _cards;  // card lines

        // One line of the given type (0: any), drawn around the middle of the lines of that type.
        // Nothing when the pack holds no animal of that type.
        std::optional<std::string> GetRandomCardByType(int type) const;
    };
    struct Value {
        std::string _string;  // first, so that a value can be written as {"text"}
        float _float = 0;
        int _int = 0;
        bool _bool = false;
        bool _isInt = false;  // the text read as a whole integer

        // One parameter's text read into all four forms.
        static Value FromText(const std::string& text);
    };
    struct Parameters {
        std::map<std::string, Value> Values;

        // The integer of a named parameter; 0 with a warning naming it when it is missing or not an
        // integer. Never adds to the map.
        int GetInt(const std::string& name) const;
    };

    // The named parameters the match reads, with values that stand in until the dungeon's content is
    // loaded.
    static Parameters DefaultMatchParameters();

    // Starts with the match's parameters at their stand-in values.
    KOTRIL_DungeonGameData();

    // The configuration in force; null until one is installed.
    static KOTRIL_DungeonGameData* GetInstance();
    static void SetInstance(std::shared_ptr<KOTRIL_DungeonGameData> data);
    // Reloads the dungeon's content. Nobody waits for it; for now it only logs.
    static void Load();

    CardPack* GetCardPackByName(const std::string& tag);
    Parameters& GetParameters() { return _parameters; }

    std::vector<CardPack> _cardPacks;

private:
    Parameters _parameters;
    static inline std::shared_ptr<KOTRIL_DungeonGameData> _instance;
};
