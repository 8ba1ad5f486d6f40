/*
 * Decides in what order drawables are painted and where each one lands on screen. DrawnInOrder
 * gathers the live, enabled drawables and sorts them by DrawKey, whose layer part comes from a
 * lookup cached in each drawable. QuadFor turns an object's transform, size and pivot into a
 * screen rectangle, and ToRender converts colours to bytes.
 */
#include "platform/render/drawable.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/sorting_layers.h"

int Drawable::SortingLayerId() const {
    // The version catches layers that changed while the name stayed the same.
    if (_layersVersion != SortingLayers::Version() || _layerName != sortingLayerName) {
        _layerId = SortingLayers::IndexOf(sortingLayerName);
        _layerName = sortingLayerName;
        _layersVersion = SortingLayers::Version();
    }
    return _layerId;
}

std::tuple<int, int, float> Drawable::DrawKey() const {
    // Depth is negated so that farther sorts first: z = 10 gives -10, ahead of -2 for z = 2.
    return {SortingLayerId(), sortingOrder, -GetTransform().Position().z};
}

std::vector<Drawable*> Drawable::DrawnInOrder() {
    struct Placed {
        std::tuple<int, int, float> key;
        std::uint64_t place;
        Drawable* drawable;
    };
    std::vector<Placed> placed;
    for (Drawable* d : InstanceList<Drawable>::All())
        if (d->GetGameObject() && d->IsDrawn()) placed.push_back({d->DrawKey(), 0, d});
    // Keys and tree places are worked out once per drawable, not in each comparison; the place
    // only settles equal keys.
    for (Placed& p : placed) p.place = GameObject::TreePlace(p.drawable);
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.place < b.place;
    });
    std::vector<Drawable*> out;
    out.reserve(placed.size());
    for (const Placed& p : placed) out.push_back(p.drawable);
    return out;
}

RenderColor Drawable::ToRender(Color c) {
    // Clamping first keeps the cast within 0..255; adding 0.5 rounds, so 0.5 becomes 128.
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
    // Flipping y reverses the sense of rotation, hence the negated angle.
    return ScreenQuad{s.x, static_cast<float>(Screen::height) - s.y, w * ppu, h * ppu, -degrees};
}
