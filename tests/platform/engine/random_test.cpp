/*
 * Checks the bounds of uniform and normal draws, first with scripted values that hit the edges and
 * then with many seeded ones. SetSource(nullptr) ends the scripted part.
 */
#include "platform/engine/random.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/log.h"

TEST(RandomDraws, UniformBounds) {
    auto src = std::make_unique<ScriptedRandom>();
    src->uniforms = {0.0, 0.9999, 1.0, 0.0, 1.0};
    Random::SetSource(std::move(src));
    EXPECT_EQ(Random::Range(3, 7), 3);
    // 0.9999 of the width 4 is 3.9996, cut to 3 and added to the lower bound.
    EXPECT_EQ(Random::Range(3, 7), 6);
    EXPECT_EQ(Random::Range(3, 7), 6);  // the upper bound is never drawn
    EXPECT_FLOAT_EQ(Random::Range(2.0f, 5.0f), 2.0f);
    EXPECT_FLOAT_EQ(Random::Range(2.0f, 5.0f), 5.0f);  // floats include it
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::SetSource(nullptr);
}

TEST(RandomDraws, NormalIsRedrawnUntilInsideAndGuardsItsBounds) {
    auto src = std::make_unique<ScriptedRandom>();
    // 60 %: z = 0.8416, so a standard draw of 2 lands outside [0, 10] and -0.8416 lands on 0.
    src->gaussians = {2.0, -3.0, 0.5, -0.8416};
    Random::SetSource(std::move(src));
    // The deviation is 5 / 0.8416, about 5.94. The draws 2 and -3 give about 16.9 and -12.8 and
    // are thrown away; 0.5 gives about 7.97.
    EXPECT_NEAR(Random::Normal(0, 10), 5 + 0.5 * 5 / 0.8416, 1e-3);
    EXPECT_EQ(Random::NormalInt(0, 10), 0);
    Random::SetSource(nullptr);

    EXPECT_FLOAT_EQ(Random::Normal(4, 4), 4);
    LogCapture log;
    EXPECT_FLOAT_EQ(Random::Normal(9, 1), 9);
    EXPECT_EQ(Random::NormalInt(9, 1, 0.9f), 9);
    // Reversed bounds give back the first argument, with one warning for each call.
    EXPECT_EQ(log.Count(LogLevel::kWarning), 2u);

    Random::Seed(42);
    for (int i = 0; i < 2000; ++i) {
        float v = Random::Normal(-0.4f, 0.4f, 0.9f);
        ASSERT_GE(v, -0.4f);
        ASSERT_LE(v, 0.4f);
    }
}
