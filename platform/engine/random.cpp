/*
 * Serves random draws from one current source: the override set by SetSource if there is one,
 * otherwise a seeded Mersenne Twister. Normal and Choice on RandomSource build on the virtual
 * Uniform and Gaussian, so a source that supplies just those two gets them as well. ScriptedRandom
 * serves its queues first and turns to those base versions or its own generator once a queue is
 * empty.
 */
#include "platform/engine/random.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/engine/log.h"

namespace {
class SeededSource : public RandomSource {
public:
    explicit SeededSource(std::uint32_t seed) : _engine(seed) {}
    double Uniform() override {
        // Dividing by the engine's maximum makes exactly 1.0 possible, which integer draws must
        // allow for.
        return static_cast<double>(_engine()) / static_cast<double>(std::mt19937::max());
    }
    double Gaussian() override { return _normal(_engine); }

private:
    std::mt19937 _engine;
    std::normal_distribution<double> _normal{0.0, 1.0};
};

std::unique_ptr<RandomSource>& Seeded() {
    static std::unique_ptr<RandomSource> s = std::make_unique<SeededSource>(std::random_device{}());
    return s;
}
std::unique_ptr<RandomSource>& Override() {
    static std::unique_ptr<RandomSource> s;
    return s;
}
RandomSource& Src() {
    return Override() ? *Override() : *Seeded();
}

// z such that P(|Z| < z) = confidence for a standard normal Z.
double TwoSidedZ(double confidence) {
    // Bisection on P(|Z| < z) = erf(z / sqrt 2), which rises with z. For 0.6 it settles near 0.84,
    // for 0.9 near 1.64.
    double lo = 0, hi = 10;
    for (int i = 0; i < 80; ++i) {
        double mid = (lo + hi) / 2;
        if (std::erf(mid / std::sqrt(2.0)) < confidence)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}
}  // namespace

double RandomSource::Normal(double min, double max, double confidence) {
    const double mean = (min + max) / 2;
    // Bounds 0 and 10 at confidence 0.6 give mean 5 and sigma 5 / 0.84, about 5.9, so roughly 60%
    // of draws land inside at the first try.
    const double sigma = (max - min) / 2 / TwoSidedZ(confidence);
    for (int i = 0; i < 10000; ++i) {
        const double v = mean + sigma * Gaussian();
        if (v >= min && v <= max) return v;
    }
    return mean;  // a source that never lands inside (scripted tests)
}

int RandomSource::Choice(const std::vector<float>& weights) {
    double total = 0;
    for (float w : weights) total += std::max(0.0f, w);
    const double u = std::clamp(Uniform(), 0.0, 1.0) * total;
    double upTo = 0;
    int last = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // Written as a negation so that NaN is skipped along with zero and negative weights,
        // matching the total.
        if (!(weights[i] > 0)) continue;
        upTo += weights[i];
        last = static_cast<int>(i);
        // Weights {1, 0, 3} with Uniform() at 0.5 give u = 2: index 0 reaches 1, index 1 is
        // skipped, index 2 reaches 4 and is returned.
        if (u < upTo) return last;
    }
    return last;  // u == total: the last outcome with a weight
}

void Random::Seed(std::uint32_t seed) {
    // Replaces the seeded generator only; an override set by SetSource stays in use.
    Seeded() = std::make_unique<SeededSource>(seed);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    double u = Src().Uniform();
    // 64 bits, because max - min can exceed an int.
    auto span = static_cast<std::int64_t>(max) - min;
    auto v = static_cast<std::int64_t>(std::floor(u * static_cast<double>(span)));
    // A uniform draw of exactly 1 would give the excluded bound: Range(0, 6) computes 6 and is
    // pulled back to 5.
    if (v >= span) v = span - 1;
    if (v < 0) v = 0;
    return static_cast<int>(min + v);
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    double u = std::clamp(Src().Uniform(), 0.0, 1.0);
    float v = static_cast<float>(min + (static_cast<double>(max) - min) * u);
    return std::clamp(v, min, max);
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

float Random::Normal(float min, float max, float confidence) {
    if (max < min) {
        Log::Warning("Random::Normal: upper bound " + std::to_string(max) + " below lower bound " +
                     std::to_string(min) + "; giving the lower bound");
        return min;
    }
    if (max == min) return min;
    if (!(confidence > 0 && confidence < 1)) {
        Log::Warning("Random::Normal: confidence " + std::to_string(confidence) + " out of range; using 0.6");
        confidence = 0.6f;
    }
    const float v = static_cast<float>(Src().Normal(min, max, confidence));
    return std::clamp(v, min, max);
}

int Random::Choice(const std::vector<float>& weights) {
    double total = 0;
    for (float w : weights) total += std::max(0.0f, w);
    if (!(total > 0)) return 0;
    return std::clamp(Src().Choice(weights), 0, static_cast<int>(weights.size()) - 1);
}

int Random::NormalInt(int min, int max, float confidence) {
    if (max < min) {
        Log::Warning("Random::NormalInt: upper bound " + std::to_string(max) + " below lower bound " +
                     std::to_string(min) + "; giving the lower bound");
        return min;
    }
    // For bounds 0 and 3, a result of 3 needs a draw of exactly 3.0, as 2.99 becomes 2.
    return static_cast<int>(std::trunc(Normal(static_cast<float>(min), static_cast<float>(max), confidence)));
}

void Random::InsideUnitSphere(float& x, float& y, float& z) {
    // Points of the surrounding cube are redrawn until one falls in the sphere, about a 52% chance
    // each time. The limit ends the loop for a source that never gets there, and the centre is
    // given.
    for (int i = 0; i < 1000; ++i) {
        x = Range(-1.0f, 1.0f);
        y = Range(-1.0f, 1.0f);
        z = Range(-1.0f, 1.0f);
        if (x * x + y * y + z * z <= 1) return;
    }
    x = y = z = 0;
}

void Random::SetSource(std::unique_ptr<RandomSource> source) {
    Override() = std::move(source);
}

struct ScriptedRandom::Impl {
    SeededSource fallback;
};
ScriptedRandom::ScriptedRandom(std::uint32_t seed)
    : _impl(std::make_unique<Impl>(Impl{SeededSource(seed)})) {}
ScriptedRandom::~ScriptedRandom() = default;
double ScriptedRandom::Uniform() {
    if (uniforms.empty()) return _impl->fallback.Uniform();
    double v = uniforms.front();
    uniforms.pop_front();
    return v;
}
double ScriptedRandom::Gaussian() {
    if (gaussians.empty()) return _impl->fallback.Gaussian();
    double v = gaussians.front();
    gaussians.pop_front();
    return v;
}
double ScriptedRandom::Normal(double min, double max, double confidence) {
    // The base version draws through the virtual Gaussian(), so queued gaussians still count when
    // normals is empty; Choice does the same with uniforms.
    if (normals.empty()) return RandomSource::Normal(min, max, confidence);
    const double v = normals.front();
    normals.pop_front();
    return std::clamp(v, min, max);
}
int ScriptedRandom::Choice(const std::vector<float>& weights) {
    if (choices.empty()) return RandomSource::Choice(weights);
    const int v = choices.front();
    choices.pop_front();
    return std::clamp(v, 0, static_cast<int>(weights.size()) - 1);
}
