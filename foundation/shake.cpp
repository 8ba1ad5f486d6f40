#include "foundation/shake.h"

#include <cmath>

#include "platform/engine/random.h"

namespace {

constexpr float kDegrees = 57.29578f;

// The origin's z rotation as a quaternion, each component jittered, normalised, and read back as z.
float JitteredRotation(float degrees, float intensity) {
    const float half = degrees / kDegrees / 2;
    float q[4] = {0, 0, std::sin(half), std::cos(half)};
    for (float& c : q) c += 0.2f * Random::Range(-intensity, intensity);
    const float norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (norm <= 0) return degrees;
    for (float& c : q) c /= norm;
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    return std::atan2(2 * (w * z + x * y), 1 - 2 * (y * y + z * z)) * kDegrees;
}

}  // namespace

void Util_Shake::OnEnable() {
    _started = true;
    originPosition = GetTransform().Position();
    originRotation = GetTransform().Rotation();
}

void Util_Shake::Update() {
    if (shake_intensity > 0) {
        Vector3 offset;
        Random::InsideUnitSphere(offset.x, offset.y, offset.z);
        GetTransform().SetPosition(originPosition + offset * shake_intensity);
        GetTransform().SetRotation(JitteredRotation(originRotation, shake_intensity));
        // Per frame, not per second: the shake lasts the same number of frames at any frame rate.
        shake_intensity -= shake_decay;
    } else if (_started) {
        _started = false;
        originPosition = GetTransform().Position();
        originRotation = GetTransform().Rotation();
        _onFinished.Invoke();
    }
}
