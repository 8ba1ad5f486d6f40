#pragma once
// The one random source of the game; seedable, and scriptable in tests.
#include <cstdint>
#include <deque>
#include <memory>

// Where draws come from. Uniform() is in [0, 1] (integer draws clamp below the upper bound);
// Gaussian() is a standard normal value.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double Uniform() = 0;
    virtual double Gaussian() = 0;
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
    // A point inside the unit sphere.
    static void InsideUnitSphere(float& x, float& y, float& z);

    // Tests: replace the source (null restores the seeded one).
    static void SetSource(std::unique_ptr<RandomSource> source);
};

// A source that returns queued values first, then falls back to a seeded generator. Queue uniform
// values in [0, 1] for Uniform() and standard normal values for Gaussian().
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::uint32_t seed = 1);
    ~ScriptedRandom() override;
    std::deque<double> uniforms;
    std::deque<double> gaussians;
    double Uniform() override;
    double Gaussian() override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
