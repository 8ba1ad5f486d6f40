#include "platform/render/camera.h"

#include <algorithm>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/render/screen.h"
#include "platform/toolkit/platform_runtime.h"

Camera::Camera() {
    _made.push_back(this);
}

Camera::~Camera() {
    std::erase(_made, this);
}

void Camera::Awake() {
    PlatformRuntime::Install();
}

Rect Camera::PixelRect() const {
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::PixelsPerUnit() const {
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
    return {px.x + px.width / 2 + (world.x - eye.x) * ppu, px.y + px.height / 2 + (world.y - eye.y) * ppu,
            world.z - eye.z};
}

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

namespace {

// Where an object stands in the walk of the tree: its root's place among the roots, then its place among
// its siblings at each level down.
std::vector<std::size_t> TreePlace(const GameObject* object, const std::vector<GameObject*>& roots) {
    std::vector<std::size_t> place;
    for (; object->Parent(); object = object->Parent()) place.push_back(object->SiblingIndex());
    place.push_back(static_cast<std::size_t>(std::find(roots.begin(), roots.end(), object) - roots.begin()));
    std::reverse(place.begin(), place.end());
    return place;
}

}  // namespace

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> all;
    for (Camera* c : _made)
        if (c->IsActiveAndEnabled()) all.push_back(c);
    if (all.size() < 2) return all;
    const std::vector<GameObject*> roots = GameObject::Roots();
    std::vector<std::pair<std::vector<std::size_t>, Camera*>> placed;
    for (Camera* c : all) placed.emplace_back(TreePlace(c->GetGameObject(), roots), c);
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        if (a.second->depth != b.second->depth) return a.second->depth < b.second->depth;
        return a.first < b.first;
    });
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = placed[i].second;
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
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->SeesLayer(layer)) return *it;
    return nullptr;
}
