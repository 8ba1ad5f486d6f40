/*
 * Checks weighted choice, and the scripted source with which a test dictates the results of draws.
 * Script hands Random a new ScriptedRandom and returns a pointer to it; the test fills its queues,
 * and the static Random calls take from them. RestoreSource removes the script when a test ends,
 * even after a failed assertion, so that it does not reach the next one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/random.h"

namespace {
// Random takes ownership, so the returned pointer must not be used after the next SetSource, which
// includes another call of this function.
ScriptedRandom* Script() {
    auto src = std::make_unique<ScriptedRandom>(7);
    auto* raw = src.get();
    Random::SetSource(std::move(src));
    return raw;
}
struct RestoreSource {
    ~RestoreSource() { Random::SetSource(nullptr); }
};
}  // namespace

TEST(RandomChoice, UniformDrawPicksOutcomeByWeight) {
    RestoreSource restore;
    struct Case {
        double u;
        std::vector<float> weights;
        int expected;
    };
    // The draw is scaled by the total weight: with 40 and 60, 0.3999 gives 39.99 and falls in the
    // first outcome, while 0.4 gives 40 and belongs to the second. A negative weight counts as
    // zero.
    const Case cases[] = {
        {0.0, {40, 60}, 0},   {0.3999, {40, 60}, 0}, {0.4, {40, 60}, 1},
        {1.0, {40, 60}, 1},   {0.5, {0, 1, 0}, 1},   {1.0, {1, 1, 0}, 1},  // the last with a weight
        {0.2, {-5, 1, 1}, 1}, {0.99, {1, 2, 1}, 2},
    };
    for (const Case& c : cases) {
        Script()->uniforms = {c.u};
        EXPECT_EQ(Random::Choice(c.weights), c.expected) << "u=" << c.u;
    }
}

TEST(RandomChoice, NoWeightDrawsNothing) {
    RestoreSource restore;
    auto* s = Script();
    s->uniforms = {0.9};
    s->choices = {1};
    EXPECT_EQ(Random::Choice({}), 0);
    EXPECT_EQ(Random::Choice({0, 0}), 0);
    // The values still queued show that no draw was used up.
    EXPECT_EQ(s->uniforms.size(), 1u);
    EXPECT_EQ(s->choices.size(), 1u);
}

TEST(RandomChoice, SeededFrequenciesFollowWeights) {
    Random::SetSource(nullptr);
    Random::Seed(3);
    int first = 0;
    for (int i = 0; i < 10000; ++i) first += Random::Choice({40, 60}) == 0;
    // With 10000 draws the standard deviation is about 0.005, so 0.03 leaves a wide margin.
    EXPECT_NEAR(first / 10000.0, 0.4, 0.03);
}

TEST(ScriptedDraws, QueuedResultsComeFirstAndStayInRange) {
    RestoreSource restore;
    auto* s = Script();
    s->choices = {1, 5, -2};
    s->normals = {4000.7, 9999, -3};
    EXPECT_EQ(Random::Choice({40, 60}), 1);
    EXPECT_EQ(Random::Choice({40, 60}), 1);  // clamped to the outcomes
    EXPECT_EQ(Random::Choice({40, 60}), 0);
    // The fraction is cut off, not rounded; the next two queued values, 9999 and -3, are held to
    // the nearer bound.
    EXPECT_EQ(Random::NormalInt(0, 5000), 4000);
    EXPECT_EQ(Random::NormalInt(0, 5000), 5000);
    EXPECT_FLOAT_EQ(Random::Normal(-1, 1), -1);
    // Once the queues are empty the draws come from the uniform and normal queues, then the seed.
    s->uniforms = {0.5};
    EXPECT_EQ(Random::Choice({40, 60}), 1);
    s->gaussians = {0.0};
    // A standard draw of 0 lands on the middle of the range, (0 + 10) / 2.
    EXPECT_FLOAT_EQ(Random::Normal(0, 10), 5);
}

TEST(ScriptedDraws, EmptyOrReversedRangeDrawsNothing) {
    RestoreSource restore;
    auto* s = Script();
    s->uniforms = {0.7};
    s->normals = {3};
    EXPECT_EQ(Random::Range(0, 0), 0);  // uniform[0, 0): the single black record's index
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::NormalInt(0, 0), 0);
    EXPECT_EQ(Random::NormalInt(0, -1), 0);
    EXPECT_EQ(s->uniforms.size(), 1u);
    EXPECT_EQ(s->normals.size(), 1u);
}
