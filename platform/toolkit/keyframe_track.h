#pragma once
// Values keyed over time, read by linear interpolation; before the first key the first value holds, after the
// last key the last one. Any value type with + and * by a float will do.
#include <algorithm>
#include <vector>

template <typename T>
class KeyframeTrack {
public:
    struct Key {
        float time = 0;
        T value{};
    };

    void Add(float time, T value) {
        Key key{time, value};
        auto it = std::upper_bound(_keys.begin(), _keys.end(), time,
                                   [](float t, const Key& k) { return t < k.time; });
        _keys.insert(it, key);
    }
    bool Empty() const { return _keys.empty(); }
    float Length() const { return _keys.empty() ? 0.0f : _keys.back().time; }

    T Evaluate(float time) const {
        if (_keys.empty()) return T{};
        if (time <= _keys.front().time) return _keys.front().value;
        if (time >= _keys.back().time) return _keys.back().value;
        auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                     [](float t, const Key& k) { return t < k.time; });
        auto prev = next - 1;
        const float span = next->time - prev->time;
        const float f = span > 0 ? (time - prev->time) / span : 1.0f;
        return prev->value * (1.0f - f) + next->value * f;
    }

private:
    std::vector<Key> _keys;
};
