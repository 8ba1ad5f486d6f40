/*
 * Collects messages of all three levels in one process-wide list, without marking the level, and
 * draws normally distributed numbers between two bounds.
 */
#pragma once
// Temporary: replaced by the engine's log and random source once they land.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace XmlLog {
inline std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
inline void Info(const std::string& s) { Lines().push_back(s); }
inline void Warning(const std::string& s) { Lines().push_back(s); }
inline void Error(const std::string& s) { Lines().push_back(s); }
inline float NormalBetween(float a, float b) {
    // The fixed seed repeats the same sequence in every run.
    static std::mt19937 gen(1);
    float lo = std::min(a, b), hi = std::max(a, b);
    // std::normal_distribution requires a deviation above zero.
    if (lo == hi) return lo;
    std::normal_distribution<float> d((lo + hi) / 2, (hi - lo) / 2 / 0.8416f);
    for (;;) {
        float v = d(gen);
        if (v >= lo && v <= hi) return v;
    }
}
}  // namespace XmlLog
