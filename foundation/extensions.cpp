/*
 * Builds random vectors from normally distributed draws; the input vector is ignored.
 */
#include "foundation/extensions.h"

#include "platform/engine/random.h"

Vector3 Util_Extensions::Rand(const Vector3&, float min_x, float max_x, float min_y, float max_y, float min_z,
                              float max_z) {
    // Separate statements fix the draw order as x, y, z; constructor arguments would be evaluated
    // in unspecified order.
    const float x = Random::Normal(min_x, max_x, 0.6f);
    const float y = Random::Normal(min_y, max_y, 0.6f);
    const float z = Random::Normal(min_z, max_z, 0.6f);
    return Vector3(x, y, z);
}

Vector3 Util_Extensions::Rand(const Vector3&, float min, float max) {
    const float v = Random::Normal(min, max, 0.6f);
    return Vector3(v, v, v);
}
