// A room's opponents on its first visit: count, kind, look, cards, levels and the formula constants.
#include <gtest/gtest.h>

#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/xml.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"
#include "support/dungeon_support.h"

namespace {

using Node = KOTRIL_DungeonMapNode;
using Kind = KOTRIL_DungeonGameData::Dungeon;
using TotemType = KOTRIL_DungeonTotemType;

// A card of the family with attack and defence `power` (its power without tuning).
std::string Line(int family, int power) {
    const char* letters[] = {"l", "l", "a", "w", "f", "i", "p"};
    const std::string p = std::to_string(power);
    return "@" + std::to_string(100 + family) + "@m@1@" + letters[family] + "@a@b@" + p + "@" + p +
           "@1@1@1@1@1@1@0@0@0";
}

// Formula constants: every name of the three groups, then the reduction.
std::string Formula(const std::vector<std::pair<std::string, int>>& values) {
    std::string text = "<root>";
    for (const auto& [name, value] : values)
        text += "<variable name=\"" + name + "\" value=\"" + std::to_string(value) + "\"/>";
    return text + "</root>";
}

class MazeOpponents : public ::testing::Test {
protected:
    void SetUp() override {
        data = InstallDungeonData();
        // Line i is of family i; every range is empty, so a line is taken without a draw.
        auto& pack = data->_cardsPack["pack0"];
        pack._name = "pack0";
        for (int f = 0; f <= 6; ++f) pack._data.push_back(Line(f, 41));
        for (int t = 0; t < 8; ++t)
            pack._rangeCardByType[static_cast<KOTRIL_DungeonGameData::CardPack::Type>(t)] = {
                static_cast<float>(t % 7), static_cast<float>(t % 7)};
        kind = std::make_shared<Kind>();
        kind->_name = "k";
        kind->_minAvatarForRoom = kind->_maxAvatarForRoom = 1;
        for (TotemType f : {TotemType::kNone, TotemType::kLand, TotemType::kAmphibia, TotemType::kWater,
                            TotemType::kInsects, TotemType::kPrehistoric})
            kind->_totemRatioFrequency[f] = 10;
        script = new ScriptedRandom(9);
        Random::SetSource(std::unique_ptr<RandomSource>(script));
    }
    void TearDown() override {
        Random::SetSource(nullptr);
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
        Util_XML::ClearAllVariables();
    }
    // A lone room of a maze of the kind, visited for the first time.
    Node* Visit(std::shared_ptr<Kind> k) {
        maps.push_back(std::make_unique<KOTRIL_DungeonMap>(3, 3));
        maps.back()->_dungeonGameData = std::move(k);
        Node* room = maps.back()->PutRoom(1, 2);
        room->_indexGfxRoom = 0;
        room->SetAsVisited();
        return room;
    }
    static std::vector<int> Levels(const Node& room, std::size_t opponent = 0) {
        std::vector<int> levels;
        for (const auto& card : room._avatars.at(opponent)->_cards) levels.push_back(card->Exp());
        return levels;
    }
    void Mission(DungeonMissionType type) {
        auto m = std::make_unique<KOTRIL_DungeonMenu::Mission>();
        m->_type = type;
        KOTRIL_DungeonMenu::SetCurrentMission(std::move(m));
    }

    HeadlessDriver driver;
    KOTRIL_DungeonGameData* data = nullptr;
    std::shared_ptr<Kind> kind;
    ScriptedRandom* script = nullptr;
    std::vector<std::unique_ptr<KOTRIL_DungeonMap>> maps;
};

TEST_F(MazeOpponents, ThreeOrFourAndTheCounterGrowsPerOpponent) {
    kind->_minAvatarForRoom = 3;
    kind->_maxAvatarForRoom = 4;
    const int before = PlayerPrefs::GetInt(KOTRIL_DungeonMapNodeAvatar::kCounterKey, 1);
    script->normals = {3999.9};
    Node* room = Visit(kind);
    ASSERT_EQ(room->_avatars.size(), 3u);
    EXPECT_EQ(PlayerPrefs::GetInt(KOTRIL_DungeonMapNodeAvatar::kCounterKey), before + 3);
    EXPECT_EQ(room->_avatars[2]->ID(), static_cast<std::uint32_t>(before + 3));
    script->normals = {4000};
    EXPECT_EQ(Visit(kind)->_avatars.size(), 4u);
    room->SetAsVisited();
    EXPECT_EQ(room->_avatars.size(), 3u) << "a visited room keeps its opponents";
    for (const auto& a : room->_avatars) EXPECT_EQ(a->_cards.size(), 5u);
}

TEST_F(MazeOpponents, LooksFollowTheSkinAndTheDefaultMakesOnlyAvatars) {
    kind->_totemEnableFrequencyMin = 100;  // a totem whenever the draws allow it
    kind->_totemAndAvatar = true;
    kind->_minAvatarForRoom = kind->_maxAvatarForRoom = 8;
    for (const auto& a : Visit(kind)->_avatars) {
        EXPECT_FALSE(a->_isTotem);
        const int look = a->_dungeonGfxID;
        EXPECT_TRUE((look >= 0 && look <= 2) || (look >= 6 && look <= 11)) << look;
    }
    kind->_onlyAvatar = "2";
    for (const auto& a : Visit(kind)->_avatars) {
        EXPECT_FALSE(a->_isTotem);
        EXPECT_EQ(a->_dungeonGfxID, 1);
    }
    kind->_onlyTotem = true;
    for (const auto& a : Visit(kind)->_avatars) EXPECT_TRUE(a->_isTotem);
}

TEST_F(MazeOpponents, AnAllTotemKindDrawingNoFamilyMakesAnAmphibiaTotemWithItsOwnCards) {
    kind->_onlyTotem = true;
    kind->_type = TotemType::kWater;  // the kind's family is drawn first, then replaced by the totem's
    kind->_totemEnableFrequencyMin = kind->_totemEnableFrequencyMax = 50;
    script->choices = {0, 0, 0};  // avatar wish, totem wish, family kNone
    Node* room = Visit(kind);
    ASSERT_EQ(room->_avatars.size(), 1u);
    const auto& totem = *room->_avatars[0];
    EXPECT_TRUE(totem._isTotem);
    EXPECT_EQ(totem._totemType, static_cast<int>(TotemType::kAmphibia));
    EXPECT_EQ(totem._dungeonGfxID, -1);
    for (const auto& card : totem._cards)
        EXPECT_EQ(card->Type(), KOTRIL_CardProperties::AAcard_Type::kAmphibia);
}

TEST_F(MazeOpponents, LevelsFollowTheFormulaGroupsAndTheReduction) {
    // Without game data the base is 45 and the player's best power 40; the cards' power is 41.
    std::vector<std::pair<std::string, int>> constants = {
        {"$baseAdditionalExpEasy", 10}, {"$baseAdditionalExpNormal", 20}, {"$baseAdditionalExpHard", 30},
        {"$addition_exp_easy", 1},      {"$addition_exp_normal", 2},      {"$addition_exp_hard", 3},
        {"$random_min_sub_exp", 5},     {"$random_max_sub_exp", 5},
    };
    kind->_xmlComputeExp = Formula(constants);
    struct Case {
        DungeonMissionType type;
        int level;  // base + ratio 1 x B + W, less the reduction of 5
    };
    const Case cases[] = {
        {DungeonMissionType::kEasy, 45 + 10 + 1 - 5},
        {DungeonMissionType::kNormal, 45 + 20 + 2 - 5},
        {DungeonMissionType::kHard, 45 + 30 + 3 - 5},
        {DungeonMissionType::kEasyFilterCard, 10 + 1 - 5},
        {DungeonMissionType::kNormalFilterCard, 20 + 2 - 5},
        {DungeonMissionType::kHardFilterCard, 30 + 3 - 5},
    };
    for (const Case& c : cases) {
        Mission(c.type);
        EXPECT_EQ(Levels(*Visit(kind)), std::vector<int>(5, c.level)) << DungeonMissionTypeName(c.type);
    }
    EXPECT_FLOAT_EQ(Util_XML::GetVariables("$expPlayer"), 0) << "a filter base without game data";
    Mission(DungeonMissionType::kEasy);
    Visit(kind);
    EXPECT_FLOAT_EQ(Util_XML::GetVariables("$expPlayer"), 45);

    // A card no stronger than the player's best keeps its level.
    data->_cardsPack["pack0"]._data[0] = Line(0, 40);
    EXPECT_EQ(Levels(*Visit(kind)), std::vector<int>(5, 56));
    data->_cardsPack["pack0"]._data[0] = Line(0, 41);
    // The reduction applies only while a level of at least 1 remains.
    for (auto [sub, level] : {std::pair{55, 1}, std::pair{56, 56}}) {
        constants[6].second = constants[7].second = sub;
        auto second = std::make_shared<Kind>(*kind);
        second->_xmlComputeExp = Formula(constants);
        EXPECT_EQ(Levels(*Visit(second)), std::vector<int>(5, level)) << "a second kind's constants apply";
    }
    const Node* room = Visit(kind);
    EXPECT_EQ(room->_avatars[0]->_forza, 51);
    EXPECT_EQ(room->_avatars[0]->_data->_exp, 51);
    EXPECT_GE(room->_avatars[0]->_data->_challenge_win, 51);
}

// The server's numbers cannot overflow the room's work: counts beyond what a room shows and formula
// constants whose sums leave the int range are bounded, and the levels stay within the bounds.
TEST_F(MazeOpponents, CountsAndFormulaConstantsFromTheServerAreBounded) {
    for (auto [min, max] : {std::pair{3000000, 4000000}, std::pair{20000, 20000}}) {
        kind->_minAvatarForRoom = min;
        kind->_maxAvatarForRoom = max;
        EXPECT_EQ(Visit(kind)->_avatars.size(), static_cast<std::size_t>(Kind::kMaxAvatarsPerRoom)) << min;
    }
    kind->_minAvatarForRoom = kind->_maxAvatarForRoom = 1;
    std::string formula = "<root>";
    for (const char* name : {"$baseAdditionalExpEasy", "$addition_exp_easy", "$random_max_exp_easy",
                             "$random_min_card_easy", "$random_max_card_easy", "$random_max_sub_exp"})
        formula += std::string("<variable name=\"") + name + "\" value=\"2000000000\"/>";
    formula += "<variable name=\"$random_min_exp_easy\" value=\"-2147483648\"/></root>";
    kind->_xmlComputeExp = formula;
    Mission(DungeonMissionType::kEasy);
    for (int visit = 0; visit < 20; ++visit) {
        const Node* room = Visit(kind);
        ASSERT_EQ(room->_avatars.size(), 1u);
        const int strength = room->_avatars[0]->_forza;
        EXPECT_LE(std::abs(strength), 50000) << "a strength past the bounds: " << strength;
    }
}

TEST_F(MazeOpponents, MissingContentGivesRoomsWithoutOpponentsOrTheFallbackPack) {
    LogCapture log;
    maps.push_back(std::make_unique<KOTRIL_DungeonMap>(3, 3));
    Node* bare = maps.back()->PutRoom(0, 0);
    bare->SetAsVisited();
    EXPECT_TRUE(bare->IsVisited());
    EXPECT_TRUE(bare->_avatars.empty());
    EXPECT_EQ(bare->_indexGfxRoom, 0);
    EXPECT_TRUE(log.Contains("*** Errore dungeon game data non caricato"));

    // An unknown pack: "pack0", and without it the first pack.
    data->_parameters.Values["cardpack_easy"]._string = "nope";
    auto pack = data->_cardsPack.extract("pack0");
    pack.key() = "other";
    data->_cardsPack.insert(std::move(pack));
    Node* room = Visit(kind);
    ASSERT_EQ(room->_avatars.size(), 1u);
    EXPECT_EQ(room->_avatars[0]->_cards[0]->ID(), 100);
}

}  // namespace
