#pragma once
// An orthographic camera: `orthographicSize` world units from the centre to the top edge of its viewport.
// Cameras draw in rising `depth`; each draws the objects whose layer is in its `cullingMask`.
// Screen points are pixels with y up; a camera looks along +z, so a larger z is farther away.
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/instance_list.h"
#include "platform/engine/math.h"

enum class CameraClear { kSolidColor, kDepthOnly };

class Camera : public Component {
public:
    float orthographicSize = 5;
    float depth = 0;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    Color backgroundColor{0.11f, 0.12f, 0.16f, 1};
    CameraClear clearFlags = CameraClear::kSolidColor;
    Rect rect{0, 0, 1, 1};  // viewport as fractions of the screen
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    void Awake() override;

    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
    Rect PixelRect() const;
    float PixelsPerUnit() const;
    // Width and height of what the camera shows, in world units.
    Vector2 ViewSize() const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // z of the result is the camera's z plus the z of the screen point (the depth in front of it).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;

    // Enabled cameras on active objects, by rising depth (tree order among equals).
    static std::vector<Camera*> AllCameras();
    // The first enabled camera tagged "MainCamera", else the first of AllCameras; null when none.
    static Camera* Main();
    // The topmost camera that draws the given layer.
    static Camera* ForLayer(int layer);

private:
    InstanceList<Camera> _listed{this};
};
