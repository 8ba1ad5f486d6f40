// Find-object tables and the found-object pop-up.
#include "dungeon/dungeon_mission_object.h"

#include <gtest/gtest.h>

#include "dungeon/model/dungeon_mission_objects.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/formats/resources.h"
#include "platform/headless/headless_driver.h"

namespace {

using Objects = KOTRIL_DungeonMissionObjects;

class FoundObject : public ::testing::Test {
protected:
    void SetUp() override {
        // Random owns the source once it is set; this raw pointer only lets a test change the
        // scripted draws, and must not be used after TearDown replaces the source.
        script = new ScriptedRandom(2);
        Random::SetSource(std::unique_ptr<RandomSource>(script));
        GameObject* g = Instantiate(KOTRIL_DungeonMissionObject::PopupTemplate());
        popup = g->GetComponent<KOTRIL_DungeonMissionObject>();
    }
    void TearDown() override { Random::SetSource(nullptr); }
    std::string Shown() const {
        return popup->GetGameObject()->Find("Object/Object")->GetComponent<Sprite>()->CurrentSpriteName();
    }
    // As a member it is built before SetUp instantiates the pop-up and destroyed after TearDown.
    HeadlessDriver driver;
    ScriptedRandom* script = nullptr;
    KOTRIL_DungeonMissionObject* popup = nullptr;
};

TEST_F(FoundObject, TheIndexChoosesThePictureAndANegativeOneDraws) {
    const auto& files = Objects::Pictures().at(4);
    // The scripted draw would pick picture 0, so seeing picture 1 shows that a valid index wins
    // over the draw.
    script->normals = {0};
    popup->Load(4, 1);
    EXPECT_EQ(Shown(), files[1]) << "whatever the draw";
    script->normals = {2};
    popup->Load(4, -1);
    EXPECT_EQ(Shown(), files[2]);

    LogCapture log;
    script->normals = {0};
    popup->Load(4, 7);
    EXPECT_EQ(Shown(), files[0]) << "a picture outside the family is a random one";
    // These lie just outside the valid families 0 to 10. The expected picture is still the one
    // family 4 showed last, and each call adds a warning to the one from index 7.
    for (int family : {-1, 11}) {
        popup->Load(family, 0);
        EXPECT_EQ(Shown(), files[0]) << family;
    }
    EXPECT_EQ(log.Count(LogLevel::kWarning), 3u);
}

TEST_F(FoundObject, ThePopupRemovesItselfAfterThreeSeconds) {
    driver.Step(1);
    // The two runs bracket the three seconds: still there after about 2.8, gone after about 3.2.
    // _finishedEvent is unset on this pop-up, so closing must cope with a null event.
    driver.RunFor(2.8f);
    EXPECT_TRUE(driver.Exists("DungeonMissionObject"));
    driver.RunFor(0.4f);
    EXPECT_FALSE(driver.Exists("DungeonMissionObject")) << "without a handler too";

    int finished = 0;
    // The first pop-up has been destroyed, so the fixture's pointer to it can't be reused. The
    // caller creates the event list before adding a listener.
    GameObject* g = Instantiate(KOTRIL_DungeonMissionObject::PopupTemplate());
    auto* second = g->GetComponent<KOTRIL_DungeonMissionObject>();
    second->_finishedEvent = std::make_unique<CallbackList>();
    second->_finishedEvent->AddListener([&finished] { ++finished; });
    driver.RunFor(3.2f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(driver.Exists("DungeonMissionObject"));
}

TEST(FindObjectTables, DrawsAndCheckedLookups) {
    auto* script = new ScriptedRandom(2);
    Random::SetSource(std::unique_ptr<RandomSource>(script));
    // The draws are used up in order, one per call. 48.9 is cut down to 48, not rounded, and 3,
    // past the last index of a three-picture family, comes out as 2.
    script->normals = {10, 48.9, 3};
    EXPECT_EQ(Objects::GetObjectType(), 10);
    EXPECT_EQ(Objects::GetObjectName(), 48);
    EXPECT_EQ(Objects::GetObjectIndexByType(0), 2);
    Random::SetSource(nullptr);

    EXPECT_EQ(Objects::TypeText(0), 31014);
    EXPECT_EQ(Objects::TypeText(10), 31024);
    EXPECT_EQ(Objects::NameText(49), 32050);
    LogCapture log;
    // Types run from 0 to 10 and names from 0 to 49. An index just outside gives -1 and one
    // warning instead of reading past the table.
    EXPECT_EQ(Objects::TypeText(11), -1);
    EXPECT_EQ(Objects::TypeText(-1), -1);
    EXPECT_EQ(Objects::NameText(50), -1);
    EXPECT_EQ(log.Count(LogLevel::kWarning), 3u);

    ASSERT_EQ(Objects::Pictures().size(), Objects::Type.size());
    for (const auto& family : Objects::Pictures()) EXPECT_EQ(family.size(), 3u);
    for (const char* table : {"texts/en.txt", "texts/it.txt"}) {
        // A table that fails to load becomes empty text, so every lookup below fails and names its
        // number.
        const std::string text = Resources::LoadText(table).value_or("");
        for (int n : Objects::Type)
            EXPECT_NE(text.find("\n@" + std::to_string(n) + ";"), std::string::npos) << n;
        for (int i = 0; i < Objects::kNameCount; ++i)
            EXPECT_NE(text.find("\n@" + std::to_string(Objects::kFirstName + i) + ";"), std::string::npos)
                << i;
    }
}

// The integer normal draw with the bounds the wrong way round gives the lower bound, with a warning.
TEST(FindObjectTables, ReversedNormalBoundsGiveTheLowerOne) {
    // No scripted source is set, so the result must not depend on a draw.
    LogCapture log;
    EXPECT_EQ(Random::NormalInt(7, 3), 7);
    EXPECT_TRUE(log.Contains("below lower bound"));
}

}  // namespace
