/*
 * Holds keys sorted by time and reads values between them. Add keeps the order that Evaluate's
 * binary search relies on, and KeyframeLerp does the blending.
 */
#pragma once
// Values keyed over time, read by linear interpolation; before the first key the first value holds, after the
// last key the last one.
#include <algorithm>
#include <vector>

#include "platform/engine/math.h"

template <typename T>
T KeyframeLerp(const T& a, const T& b, float f) {
    return a * (1.0f - f) + b * f;
}
// Preferred over the template for Color; it blends the four channels, alpha included.
inline Color KeyframeLerp(const Color& a, const Color& b, float f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

template <typename T>
class KeyframeTrack {
public:
    struct Key {
        float time = 0;
        T value{};
    };

    void Add(float time, T value) {
        Key key{time, value};
        // A key with a time already present goes after the earlier ones, so at an inner time the
        // one added last is read.
        auto it = std::upper_bound(_keys.begin(), _keys.end(), time,
                                   [](float t, const Key& k) { return t < k.time; });
        _keys.insert(it, key);
    }
    bool Empty() const { return _keys.empty(); }
    // The time of the last key, not the distance from the first.
    float Length() const { return _keys.empty() ? 0.0f : _keys.back().time; }

    T Evaluate(float time) const {
        if (_keys.empty()) return T{};
        if (time <= _keys.front().time) return _keys.front().value;
        if (time >= _keys.back().time) return _keys.back().value;
        // Time now lies strictly between the first and last keys, so `next` is a real key with one
        // before it.
        auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                     [](float t, const Key& k) { return t < k.time; });
        auto prev = next - 1;
        const float span = next->time - prev->time;
        // Keys 10 at time 0 and 20 at time 2, read at 0.5, give f = 0.25 and the value 12.5.
        const float f = span > 0 ? (time - prev->time) / span : 1.0f;
        return KeyframeLerp(prev->value, next->value, f);
    }

private:
    std::vector<Key> _keys;
};
