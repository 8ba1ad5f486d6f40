// The match's card lists: the computer's additions, and the layout of both sides on the table.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/game_arcade.h"
#include "cards/card_wrapper_entity.h"
#include "core/records/card_properties.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_game_data.h"
#include "match_fixture.h"
#include "platform/engine/log.h"
#include "support/dungeon_support.h"

namespace {

using Type = KOTRIL_CardProperties::AAcard_Type;

class ComputerDeck : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        arcade = GameObject::Create("Arcade")->AddComponent<KOTRIL_GameArcade>();
        // The catalogue: one special of the first land power, three black cards.
        control->DeckServer().CreateDeck(Lines({"@901@s@4525@l1@sp@bg@0@0@1@1@1@1@0@0@0@0@0@1",
                                                "@902@b@4201@bkcs@bk@bg@0@0@1@1@1@1@0@0@0@3@3@1",
                                                "@903@b@4202@bkfz@bk@bg@0@0@1@1@1@1@0@0@0@3@3@1",
                                                "@904@b@4203@bkvn@bk@bg@0@0@1@1@1@1@0@0@0@3@3@1"}));
        script = new ScriptedRandom(5);
        Random::SetSource(std::unique_ptr<RandomSource>(script));
    }
    void TearDown() override {
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
        MatchFixture::TearDown();
    }
    static std::string FiveLand() {
        std::vector<std::string> l;
        for (int i = 0; i < 5; ++i) l.push_back(Line(1 + i, 8, 8));
        return Lines(l);
    }
    // The ids the computer added, in order.
    std::vector<int> Added() const {
        std::vector<int> ids;
        for (size_t i = 5; i < arcade->_opponentPropertiesCards.size(); ++i)
            ids.push_back(arcade->_opponentPropertiesCards[i]->ID());
        return ids;
    }
    void Mission(DungeonMissionType type, int masterExp = 0) {
        auto m = std::make_unique<KOTRIL_DungeonMenu::Mission>();
        m->_type = type;
        m->_masterExp = masterExp;
        KOTRIL_DungeonMenu::SetCurrentMission(std::move(m));
    }
    ScriptedRandom* script = nullptr;
};

TEST_F(ComputerDeck, ArenaAdditionsFollowTheDraws) {
    struct Case {
        const char* name;
        int choice;
        std::vector<double> normals;   // a, then record and type index of each special
        std::vector<double> uniforms;  // k, then each black index
        std::vector<int> added;
    };
    const std::vector<Case> cases = {
        {"second outcome", 1, {}, {}, {}},
        {"4000: four specials", 0, {4000, 0, 0, 0, 0, 0, 0, 0, 0}, {}, {901, 901, 901, 901}},
        {"2500: two specials, one black", 0, {2500, 0, 0, 0, 0}, {0.6, 0.9}, {901, 901, 903}},
        {"2500: two specials, no black", 0, {2500, 0, 0, 0, 0}, {0.1}, {901, 901}},
        {"500: three blacks, never the last", 0, {500}, {0.99, 0.0, 0.99, 0.6}, {902, 903, 903}},
        {"special type without records", 0, {1500, 0, 1999}, {0.0}, {}},
    };
    KOTRIL_GameData::ARENAMODE = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script->choices = {c.choice};
        script->normals.assign(c.normals.begin(), c.normals.end());
        script->uniforms.assign(c.uniforms.begin(), c.uniforms.end());
        arcade->GameDeck_AddRemoteCards(FiveLand());
        EXPECT_EQ(Added(), c.added);
        EXPECT_TRUE(script->normals.empty());
        EXPECT_TRUE(script->uniforms.empty());
    }
}

TEST_F(ComputerDeck, OneBlackRecordIsTheOnlyPickAndEmptyListsAddNothing) {
    control->DeckServer().CreateDeck(Lines({"@902@b@4201@bkcs@bk@bg@0@0@1@1@1@1@0@0@0@3@3@1"}));
    KOTRIL_GameData::ARENAMODE = true;
    script->choices = {0};
    script->normals = {100};
    script->uniforms = {0.99};  // three black cards; their index needs no draw
    arcade->GameDeck_AddRemoteCards(FiveLand());
    EXPECT_EQ(Added(), (std::vector<int>{902, 902, 902}));
    EXPECT_TRUE(script->uniforms.empty());

    // An empty reply: no draw at all, nothing added.
    script->choices = {0};
    script->normals = {4500};
    arcade->GameDeck_AddRemoteCards("");
    EXPECT_TRUE(arcade->_opponentPropertiesCards.empty());
    EXPECT_EQ(script->choices.size(), 1u);
    EXPECT_EQ(script->normals.size(), 1u);
}

TEST_F(ComputerDeck, DungeonMissionsSetLevelsAndValues) {
    KOTRIL_GameData::DUNGEONMODE = true;
    InstallBuiltinDungeonData();

    // Hard: specials only.
    Mission(DungeonMissionType::kHard);
    script->normals = {2100, 0, 0, 0, 0};
    arcade->GameDeck_AddRemoteCards(FiveLand());
    EXPECT_EQ(Added(), (std::vector<int>{901, 901}));

    // Cerbero: values from the configuration, no card added.
    Mission(DungeonMissionType::kCerbero);
    script->normals.clear();
    arcade->GameDeck_AddRemoteCards(FiveLand());
    EXPECT_TRUE(Added().empty());
    const int cap = KOTRIL_GameProperties::Instance()->MAX_CARD_LEVEL();
    for (const auto& card : arcade->_opponentPropertiesCards) {
        EXPECT_EQ(card->_maxAttack, 5);
        EXPECT_EQ(card->_maxDefence, 5);
        EXPECT_GE(card->_attack, 6);
        EXPECT_LE(card->_attack, 12);
        EXPECT_GE(card->_defence, 6);
        EXPECT_LE(card->_defence, 12);
        EXPECT_GE(card->Experience(), std::min(8, cap));
        EXPECT_LE(card->Experience(), std::min(13, cap));
    }

    // Master: levels around the master's, then the arena's additions.
    Mission(DungeonMissionType::kMaster, 4);
    script->normals = {4.7, 3, 5.9, 6, 2.5};
    script->choices = {1};
    arcade->GameDeck_AddRemoteCards(FiveLand());
    std::vector<int> levels;
    for (const auto& card : arcade->_opponentPropertiesCards) levels.push_back(card->Experience());
    EXPECT_EQ(levels, (std::vector<int>{4, 3, 5, 6, 3}));
    EXPECT_TRUE(Added().empty());

    // A missing parameter reads 0 with a warning naming it, and is not added.
    LogCapture log;
    KOTRIL_DungeonGameData::GetInstance()->GetParameters().Values.erase("cerberoExp");
    Mission(DungeonMissionType::kCerbero);
    arcade->GameDeck_AddRemoteCards(FiveLand());
    EXPECT_TRUE(log.Contains("cerberoExp"));
    EXPECT_EQ(KOTRIL_DungeonGameData::GetInstance()->GetParameters().Values.count("cerberoExp"), 0u);
}

class MatchLayout : public MatchFixture {};

TEST_F(MatchLayout, WeakerAndStrongestCards) {
    struct Case {
        const char* name;
        std::vector<std::string> mine, theirs;
        int localWeaker, localStrong, remoteWeaker, remoteStrong;  // slot indexes, -1 none
    };
    auto named = [](int id, int power, const char* name) { return Line(id, power, power, 'l', 'm', name); };
    const std::vector<Case> cases = {
        {"plain and ties keep the earlier",
         {Line(1, 5, 5), Line(2, 3, 3), Line(3, 9, 9), Line(4, 3, 3), Line(5, 9, 9)},
         {Line(6, 7, 7), Line(7, 7, 7), Line(8, 2, 2), Line(9, 8, 8), Line(10, 8, 8)},
         1,
         2,
         2,
         3},
        {"1045 never chosen, even first",
         {named(1, 1, "1045"), Line(2, 5, 5), named(3, 1, "1045"), Line(4, 6, 6), named(5, 9, "1045")},
         {named(6, 1, "1045"), Line(7, 5, 5), Line(8, 5, 5), Line(9, 5, 5), Line(10, 5, 5)},
         1,
         3,
         0,
         1},
        {"a type-0 first opponent record",
         {Line(1, 5, 5), Line(2, 5, 5), Line(3, 5, 5), Line(4, 5, 5), Line(5, 5, 5)},
         {Line(6, 5, 5, '0'), Line(7, 5, 5), Line(8, 4, 4), Line(9, 6, 6), Line(10, 5, 5)},
         0,
         0,
         2,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnlineMatch(c.mine, c.theirs);
        Build();
        ASSERT_TRUE(RunTo(State::kWaitingLoading));
        auto slot = [](const std::vector<Ref<GameObject>>& cards, const Ref<GameObject>& card) {
            for (size_t i = 0; i < cards.size(); ++i)
                if (cards[i] == card) return static_cast<int>(i);
            return -1;
        };
        EXPECT_EQ(slot(arcade->_playerCards, arcade->_localCardWeaker), c.localWeaker);
        EXPECT_EQ(slot(arcade->_playerCards, arcade->_localCardStrong), c.localStrong);
        EXPECT_EQ(slot(arcade->_opponentCards, arcade->_remoteCardWeaker), c.remoteWeaker);
        EXPECT_EQ(slot(arcade->_opponentCards, arcade->_remoteCardStrong), c.remoteStrong);
        DropScene();
    }
}

TEST_F(MatchLayout, NineCardsASideTakeTheirPrioritiesFaceDownOpposite) {
    std::vector<std::string> mine, theirs;
    for (int i = 0; i < 5; ++i) mine.push_back(Line(1 + i, 5, 5));
    for (int i = 0; i < 5; ++i) theirs.push_back(Line(11 + i, 5, 5));
    for (const auto* side : {&mine, &theirs}) {
        auto& s = const_cast<std::vector<std::string>&>(*side);
        const int base = side == &mine ? 6 : 16;
        s.push_back("@" + std::to_string(base) + "@s@4525@l1@sp@bg@0@0@1@1@1@1@0@0@0@0@0@1");
        s.push_back("@" + std::to_string(base + 1) + "@s@4526@a1@sp@bg@0@0@1@1@1@1@0@0@0@0@0@1");
        s.push_back("@" + std::to_string(base + 2) + "@b@4201@bkcs@bk@bg@0@0@1@1@1@1@0@0@0@3@3@1");
        s.push_back("@" + std::to_string(base + 3) + "@b@4202@bkfz@bk@bg@0@0@1@1@1@1@0@0@0@3@3@1");
    }
    OnlineMatch(mine, theirs);
    Build();
    arcade->_opponentLocators->Find("Loc2")->transform.SetLocalRotation(90);
    ASSERT_TRUE(RunTo(State::kWaitingLoading)) << arcade->StateTrace();

    const std::vector<int> player = {80, 70, 60, 50, 40, -20, -30, -50, -50};
    const std::vector<int> opponent = {80, 70, 60, 50, 40, -30, -30, -50, -50};
    ASSERT_EQ(arcade->_playerCards.size(), 9u);
    ASSERT_EQ(arcade->_opponentCards.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i + 1);
        auto* mineCard = arcade->_playerCards[i]->GetComponent<KOTRIL_CardWrapperEntity>();
        auto* theirCard = arcade->_opponentCards[i]->GetComponent<KOTRIL_CardWrapperEntity>();
        EXPECT_EQ(mineCard->GetPriority(), player[i]);
        EXPECT_EQ(theirCard->GetPriority(), opponent[i]);
        EXPECT_EQ(mineCard->OriginalPriority() == player[i], i < 5);
        const Vector3 at = arcade->_playerLocators->Find("Loc" + std::to_string(i + 1))->transform.Position();
        EXPECT_NEAR(arcade->_playerCards[i]->transform.Position().x, at.x, 1e-4);
        auto* view = arcade->_opponentCards[i]->GetComponent<KOTRIL_CardEntity>();
        EXPECT_TRUE(view->_turned);
        // Face down, turned as the marker is (Loc2 by a quarter in the plane).
        const float half = i == 1 ? 0.7853982f : 0;  // half of 90 degrees
        const CardRotation marker{0, 0, std::sin(half), std::cos(half)};
        const CardRotation want = CardRotation::AboutVertical(180) * marker;
        const CardRotation got = view->LocalRotation();
        EXPECT_NEAR(got.x, want.x, 1e-4);
        EXPECT_NEAR(got.y, want.y, 1e-4);
        EXPECT_NEAR(got.z, want.z, 1e-4);
        EXPECT_NEAR(got.w, want.w, 1e-4);
        EXPECT_EQ(view->_owner, KOTRIL_CardEntity::CardOwner::kCPU);
    }
    EXPECT_EQ(arcade->_blackCardsLocal.size(), 2u);
    EXPECT_EQ(arcade->_blackCardsRemote.size(), 2u);
}

}  // namespace
