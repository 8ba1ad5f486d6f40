#pragma once
// The card's own rotation: cards turn over about the vertical axis, which the 2D transform (z only) does
// not hold, so the view keeps it as a quaternion and shows the face or the back from it.
#include <cmath>

#include "platform/engine/math.h"

struct CardRotation {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr CardRotation Identity() { return {0, 0, 0, 1}; }
    // degrees about the vertical axis (0, 1, 0)
    static CardRotation AboutVertical(float degrees) {
        const float half = degrees * Mathf::kDeg2Rad * 0.5f;
        return {0, std::sin(half), 0, std::cos(half)};
    }
    CardRotation operator*(const CardRotation& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    bool operator==(const CardRotation&) const = default;
    // Normalised linear interpolation along the shorter way, t clamped to 0..1.
    static CardRotation Lerp(CardRotation a, CardRotation b, float t) {
        t = Mathf::Clamp01(t);
        const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        const float s = dot < 0 ? -1.f : 1.f;
        CardRotation r{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                       a.w + (s * b.w - a.w) * t};
        const float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
        if (len < 1e-6f) return b;
        return {r.x / len, r.y / len, r.z / len, r.w / len};
    }
    // The angle about the vertical axis, in degrees from -180 to 180.
    float VerticalDegrees() const { return 2.f * std::atan2(y, w) * Mathf::kRad2Deg; }
};
