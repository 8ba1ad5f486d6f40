#pragma once
// Vector helpers of the library; nothing in the game calls them.
#include "platform/engine/math.h"

class Util_Extensions {
public:
    // Each axis a normal draw between its bounds, the bounds covering 60 % of the distribution.
    static Vector3 Rand(const Vector3& self, float min_x, float max_x, float min_y, float max_y, float min_z,
                        float max_z);
    // One such draw in all three components.
    static Vector3 Rand(const Vector3& self, float min, float max);
};
