/*
 * Finds the boxes under a screen point. Raycast takes the first hit of RaycastAll, which hands the
 * list of boxes to RaycastAmong; that turns the point into world space once, tests it with
 * ContainsWorld and sorts the hits.
 */
#include "platform/toolkit/box_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"

bool BoxCollider::ContainsWorld(Vector2 world) const {
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    // A scale this close to zero cannot be inverted, so a flattened box is never hit.
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return false;
    const Vector3 local = t.InverseTransformPoint({world.x, world.y, t.Position().z});
    // Edges count as inside, and a negative size works like a positive one: width 3 around center
    // 0 accepts local x from -1.5 to 1.5.
    return std::fabs(local.x - center.x) <= std::fabs(size.x) / 2 &&
           std::fabs(local.y - center.y) <= std::fabs(size.y) / 2;
}

std::vector<RaycastHit> Physics::RaycastAll(const Camera& camera, Vector2 screenPoint) {
    return RaycastAmong(camera, screenPoint, InstanceList<BoxCollider>::All());
}

std::vector<RaycastHit> Physics::RaycastAmong(const Camera& camera, Vector2 screenPoint,
                                              const std::vector<BoxCollider*>& boxes) {
    std::vector<RaycastHit> hits;
    const Vector3 world = camera.ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    const float eyeZ = camera.GetTransform().Position().z;
    for (BoxCollider* box : boxes) {
        if (!box->GetGameObject() || !box->IsActiveAndEnabled() ||
            !camera.SeesLayer(box->GetGameObject()->Layer()))
            continue;
        if (!box->ContainsWorld(world.XY())) continue;
        const float z = box->WorldCenter().z;
        // With the camera at z -10, a box centered at z 0 has distance 10.
        hits.push_back(RaycastHit{box, {world.x, world.y, z}, z - eyeZ});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return GameObject::TreePlace(a.collider) < GameObject::TreePlace(b.collider);
    });
    return hits;
}

bool Physics::Raycast(const Camera& camera, Vector2 screenPoint, RaycastHit& hit) {
    auto all = RaycastAll(camera, screenPoint);
    if (all.empty()) return false;
    // On a miss `hit` keeps what the caller had in it.
    hit = all.front();
    return true;
}
