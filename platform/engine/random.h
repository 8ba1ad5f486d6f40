#pragma once
// The one random source of the game; seedable, and scriptable in tests.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// Where draws come from. Uniform() is in [0, 1] (integer draws clamp below the upper bound);
// Gaussian() is a standard normal value.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double Uniform() = 0;
    virtual double Gaussian() = 0;
    // The normal draw of Random::Normal with checked bounds (min < max, confidence in (0, 1)).
    virtual double Normal(double min, double max, double confidence);
    // Index of the outcome picked with the given (positive) weights.
    virtual int Choice(const std::vector<float>& weights);
};

class Random {
public:
    static void Seed(std::uint32_t seed);
    // Uniform integer in [min, max): the upper bound is excluded; min when max <= min.
    static int Range(int min, int max);
    // Uniform float in [min, max], both bounds included (reversed bounds are swapped).
    static float Range(float min, float max);
    static float Value();  // [0, 1]
    // A normal draw centred between the bounds whose confidence interval (0.6 or 0.9) spans them,
    // redrawn until it lies inside. Equal bounds give that bound; an upper bound below the lower
    // logs a warning and gives the lower.
    static float Normal(float min, float max, float confidence = 0.6f);
    // The same, truncated towards zero.
    static int NormalInt(int min, int max, float confidence = 0.6f);
    // Index of one outcome, picked with probability weight / sum of weights. Negative weights count as
    // 0; with no positive weight (or no outcome) it gives 0 and draws nothing.
    static int Choice(const std::vector<float>& weights);
    // A point inside the unit sphere.
    static void InsideUnitSphere(float& x, float& y, float& z);

    // Tests: replace the source (null restores the seeded one).
    static void SetSource(std::unique_ptr<RandomSource> source);
};

// A source that returns queued values first, then falls back to a seeded generator. Queue uniform
// values in [0, 1] for Uniform(), standard normal values for Gaussian(), results of Random::Normal (and
// so of NormalInt; clamped into the bounds asked) in `normals`, and outcome indexes of Random::Choice
// (clamped to the outcomes) in `choices`.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::uint32_t seed = 1);
    ~ScriptedRandom() override;
    std::deque<double> uniforms;
    std::deque<double> gaussians;
    std::deque<double> normals;
    std::deque<int> choices;
    double Uniform() override;
    double Gaussian() override;
    double Normal(double min, double max, double confidence) override;
    int Choice(const std::vector<float>& weights) override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
