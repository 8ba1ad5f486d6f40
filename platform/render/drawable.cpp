#include "platform/render/drawable.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/sorting_layers.h"

std::tuple<int, int, float> Drawable::DrawKey() const {
    return {SortingLayers::IndexOf(sortingLayerName), sortingOrder, -GetTransform().Position().z};
}

RenderColor Drawable::ToRender(Color c) {
    auto to8 = [](float f) { return static_cast<std::uint8_t>(Mathf::Clamp01(f) * 255.0f + 0.5f); };
    return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

ScreenQuad Drawable::QuadFor(const Camera& camera, Vector2 size, Vector2 pivot) const {
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    const float degrees = t.Rotation();
    const float w = size.x * scale.x, h = size.y * scale.y;
    // Offset from the pivot to the centre, turned with the object.
    const float ox = (0.5f - pivot.x) * w, oy = (0.5f - pivot.y) * h;
    const float rad = degrees * Mathf::kDeg2Rad;
    const Vector3 p = t.Position();
    const Vector3 centre{p.x + ox * std::cos(rad) - oy * std::sin(rad),
                         p.y + ox * std::sin(rad) + oy * std::cos(rad), p.z};
    const Vector3 s = camera.WorldToScreenPoint(centre);
    const float ppu = camera.PixelsPerUnit();
    return ScreenQuad{s.x, static_cast<float>(Screen::height) - s.y, w * ppu, h * ppu, -degrees};
}
