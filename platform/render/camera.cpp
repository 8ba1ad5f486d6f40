/*
 * Converts points between world units, screen pixels and viewport fractions, and picks cameras in
 * drawing order. The conversions start from the pixel rectangle, worked out anew on each call, so
 * a changed screen size or viewport takes effect at once. The lookups by tag and by layer both
 * search the same depth-sorted list.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/render/screen.h"
#include "platform/toolkit/platform_runtime.h"

void Camera::Awake() {
    PlatformRuntime::Install();
}

Rect Camera::PixelRect() const {
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::PixelsPerUnit() const {
    // The floor keeps the divisor above zero for a zero or negative size. A viewport 1080 pixels
    // high at size 5 gives 1080 / 10 = 108 pixels per unit.
    const float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    return PixelRect().height / (2 * size);
}

Vector2 Camera::ViewSize() const {
    const Rect px = PixelRect();
    const float ppu = PixelsPerUnit();
    return {px.width / ppu, px.height / ppu};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 eye = GetTransform().Position();
    const Rect px = PixelRect();
    const float ppu = PixelsPerUnit();
    // The eye lands on the viewport's centre; only the transform's position counts, not its
    // rotation.
    return {px.x + px.width / 2 + (world.x - eye.x) * ppu, px.y + px.height / 2 + (world.y - eye.y) * ppu,
            world.z - eye.z};
}

// Undoes WorldToScreenPoint term by term, so the two must change together.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector3 eye = GetTransform().Position();
    const Rect px = PixelRect();
    const float ppu = PixelsPerUnit();
    return {eye.x + (screen.x - px.x - px.width / 2) / ppu, eye.y + (screen.y - px.y - px.height / 2) / ppu,
            eye.z + screen.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect px = PixelRect();
    return {px.width > 0 ? (screen.x - px.x) / px.width : 0,
            px.height > 0 ? (screen.y - px.y) / px.height : 0, screen.z};
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> all;
    // Main relies on this check when it dereferences the game object.
    for (Camera* c : InstanceList<Camera>::All())
        if (c->GetGameObject() && c->IsActiveAndEnabled()) all.push_back(c);
    std::sort(all.begin(), all.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        // std::sort is not stable, so equal depths need this tie-break for a fixed order.
        return GameObject::TreePlace(a) < GameObject::TreePlace(b);
    });
    return all;
}

Camera* Camera::Main() {
    auto all = AllCameras();
    for (Camera* c : all)
        if (c->GetGameObject()->CompareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

Camera* Camera::ForLayer(int layer) {
    auto all = AllCameras();
    // Searched from the back, because the highest depth draws last.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->SeesLayer(layer)) return *it;
    return nullptr;
}
