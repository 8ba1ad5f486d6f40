/*
 * Checks how a card gains points and levels, both in one immediate add and through a queue that
 * the progress bar empties step by step. The first fixture writes level, points and queue straight
 * into one card, while event handlers append words to a shared log, so a test can compare the
 * result and the order of events together. The bar takes its time from the global Time::deltaTime,
 * which has to be set before the bar is stepped. The last test runs on the server fixture instead
 * and follows a level gain to the save request it causes.
 */
#include "core/card_experience.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/game_properties.h"
#include "core/records/card_properties.h"
#include "platform/engine/time.h"
#include "server/server_fixture.h"

namespace {

// Tuning values in force (10 points a level, pets to 33, adults to 66) and a card whose events are logged.
class CardExperience : public ::testing::Test {
protected:
    void SetUp() override {
        driver = std::make_unique<HeadlessDriver>();
        tuning = GameObject::Create("Tuning")->AddComponent<KOTRIL_GameProperties>();
        tuning->ReadText(
            "[CONFIG]\nMAX_CARD_LEVEL=99\nMAX_POINTS_FOR_LEVEL=10\n[PET]\nMAX_LEVEL=33\n"
            "[ADULT]\nMAX_LEVEL=66\n");
        // Growth is level / 99 x 99 here, so a level up changes the attack and raises its event.
        // The growth of defence stays 0, which is why no expected log contains "defence".
        card._maxAttack = 99;  // attack grows by one a level, defence stays
        card.OnAddedExp->Add(nullptr, &log, [this](int p) { log.push_back("exp" + std::to_string(p)); });
        card.OnNextLevelAttack->Add(nullptr, &log, [this] { log.push_back("attack"); });
        card.OnNextLevelDefence->Add(nullptr, &log, [this] { log.push_back("defence"); });
        card.OnNextLevel->Add(nullptr, &log, [this] { log.push_back("level"); });
        card.OnEndAddedExpPoints->Add(nullptr, &log, [this] { log.push_back("end"); });
    }
    // Writes the fields directly, so no event is raised and no limit applied. The default queue of
    // 0 also clears what an earlier case left waiting.
    void Set(int level, float points, float queue = 0) {
        card._experience = level;
        card._expProgressValue = points;
        card._expProgressToAdd = queue;
    }
    // Bar steps at 60 frames a second until the queue is drained (or a limit); "stage@n" marks a step
    // that changed the growth stage.
    void RunBar(int maxFrames = 400) {
        // One frame is about 0.0167 s, less than a bar step; two frames make one.
        Time::deltaTime = 1.0f / 60.0f;
        for (int frame = 1; frame <= maxFrames && card.IsAddExperience(); ++frame)
            if (card.UpdateProgressBar()) log.push_back("stage@" + std::to_string(frame));
    }
    // Declared first, so it is destroyed after the card and the log.
    std::unique_ptr<HeadlessDriver> driver;
    KOTRIL_GameProperties* tuning = nullptr;
    KOTRIL_CardProperties card;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(CardExperience, ImmediateAdds) {
    struct Case {
        int level;
        float points;
        float exp;
        bool noMult;
        int wantLevel;
        float wantPoints;
    };
    // With 10 points a level, {3, 9, 13} makes 22 points: two levels take 20 and 2 remain. {97, 5,
    // 30} makes 35: two levels reach 99, and the 15 left over are cut to a full bar of 10.
    const Case cases[] = {
        {3, 0, 12, false, 4, 2},                            // one level up, the excess kept
        {3, 0, 25, false, 4, 15},                           // still one level a call
        {3, 0, 2.5f, true, 3, 3},                           // whole single points, rounded up
        {3, 4, 0, true, 3, 4},                              // nothing for nothing
        {3, 4, -2, true, 3, 4},    {3, 9, 13, true, 5, 2},  // point by point across two levels
        {98, 9, 5, false, 99, 10},                          // the top level keeps a full bar
        {97, 5, 30, true, 99, 10},
    };
    for (const Case& c : cases) {
        Set(c.level, c.points);
        card.AddExperience(c.exp, true, false, c.noMult);
        EXPECT_EQ(card._experience, c.wantLevel) << c.exp;
        EXPECT_FLOAT_EQ(card._expProgressValue, c.wantPoints) << c.exp;
    }
    EXPECT_TRUE(log.empty()) << "no events without anim";
    card._expPetMult = 2;
    card._expAdultMult = 0.5f;
    Set(40, 0);  // an adult: the immediate add still takes the pet multiplier
    card.AddExperience(3, true, true, false);
    // 3 x 2 = 6 by the pet multiplier; the adult one would have given 1.5.
    EXPECT_FLOAT_EQ(card._expProgressValue, 6);
    EXPECT_EQ(log, (std::vector<std::string>{"exp1"}));
}

TEST_F(CardExperience, QueuedAddsAreLimitedByStageAndAddUp) {
    card._expAdultMult = 0.5f;
    struct Case {
        int level;
        float exp;
        float queued;
    };
    // At level 40 the multiplier 0.5 turns 500 into 250, which is cut to 20, while 8 becomes 4 and
    // fits. A pet may queue up to 120, and a negative amount queues nothing.
    for (const Case c :
         {Case{3, 500, 120}, Case{40, 500, 20}, Case{40, 8, 4}, Case{70, 500, 20}, Case{3, -5, 0}}) {
        Set(c.level, 0);
        card.AddExperience(c.exp, false, true, false);
        EXPECT_FLOAT_EQ(card._expProgressToAdd, c.queued) << c.level << " " << c.exp;
    }
    // Bread then water before the bar moves: both adds arrive.
    Set(3, 0);
    card.AddExperience(2, false, true, false);
    card.AddExperience(2, false, true, false);
    RunBar();
    EXPECT_FLOAT_EQ(card._expProgressValue, 4);
    EXPECT_EQ(card._experience, 3);
}

TEST_F(CardExperience, BarStepsEverySecondFrameWithEventsInOrder) {
    Set(3, 10, 8);
    Time::deltaTime = 1.0f / 60.0f;
    EXPECT_FALSE(card.UpdateProgressBar());
    EXPECT_FLOAT_EQ(card._expProgressToAdd, 8) << "0.0167 s is short of a step";
    RunBar();
    EXPECT_EQ(card._experience, 4);
    EXPECT_FLOAT_EQ(card._expProgressValue, 8);
    // The full bar turns into a level first and the points follow. The number of "exp1" entries is
    // not the number of points: eight arrive here with two entries.
    EXPECT_EQ(log, (std::vector<std::string>{"attack", "level", "exp1", "exp1", "end"}));

    log.clear();
    Set(3, 0, 0.5f);  // half a point still gives a whole one
    RunBar();
    EXPECT_FLOAT_EQ(card._expProgressValue, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"end"}));
}

TEST_F(CardExperience, StageChangeReportsAtOnceAndEndsLater) {
    // A full bar on the last pet level: the first step, on frame 2, makes the card an adult.
    Set(33, 10, 3);
    RunBar();
    EXPECT_EQ(card.Evolution(), KOTRIL_CardProperties::AAcard_Evolution::kAdult);
    EXPECT_EQ(log, (std::vector<std::string>{"attack", "level", "stage@2", "end"}));
}

TEST_F(CardExperience, WithoutTuningTheBarStaysAndPointsPerLevelFallBack) {
    Object::Destroy(tuning->GetGameObject());
    // The destroyed object is gone only once the engine has run a frame.
    driver->Step(1);
    EXPECT_FLOAT_EQ(KOTRIL_CardExperience::PointsForLevel(), 10);
    Set(3, 0, 5);
    // The queue does not drain without tuning values, so the frame limit is what ends this loop.
    RunBar(20);
    EXPECT_FLOAT_EQ(card._expProgressToAdd, 5);
    EXPECT_FLOAT_EQ(card._expProgressValue, 0);
}

namespace {
class CardExperienceSave : public ServerFixture {};
}  // namespace

TEST_F(CardExperienceSave, ReachingTheTopLevelSavesTheCardOnce) {
    LogOn(7);
    server->Reply(Script("deck_update.php"), "<result><update count=\"1\"/></result>");
    auto* tuning = GameObject::Create("Tuning")->AddComponent<KOTRIL_GameProperties>();
    tuning->ReadText("[CONFIG]\nMAX_CARD_LEVEL=5\nMAX_POINTS_FOR_LEVEL=10\n");
    KOTRIL_CardProperties card;
    // Level 4 with a full bar of 10, one step below the top level of 5 set above.
    ASSERT_GT(card.InitFromString("@12@m@4001@l@bear@bg@10@8@4@1@1@1@20@16@10@0@0"), 0);
    card._expProgressToAdd = 6;
    std::vector<std::string> log;
    card.OnEndAddedExpPoints->Add(nullptr, &log, [&] { log.push_back("end"); });
    // Longer than a bar step, so ten updates are more than enough to reach the top.
    Time::deltaTime = 0.05f;
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(card.UpdateProgressBar());
    EXPECT_EQ(card._experience, 5);
    EXPECT_FLOAT_EQ(card._expProgressValue, 10);
    EXPECT_FALSE(card.IsAddExperience());
    // Reaching the top level empties the queue without raising the end event.
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(RunUntil([&] { return !server->RequestsTo(Script("deck_update.php")).empty(); }));
    // Lets further requests arrive before counting, so that a second save would show up.
    Settle();
    const auto forms = FormsTo("deck_update.php");
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_NE(forms[0].find("cards=@12@m@4001"), std::string::npos) << forms[0];
}
