#pragma once
// A box for touch picking, in the object's local space (turned and scaled with it). Ray casts look along
// the camera's view; the nearest box (smallest z) comes first.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/instance_list.h"
#include "platform/engine/math.h"

class Camera;

class BoxCollider : public Component {
public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 0};

    bool ContainsWorld(Vector2 world) const;
    Vector3 WorldCenter() const { return GetTransform().TransformPoint(center); }

private:
    InstanceList<BoxCollider> _listed{this};
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    Vector3 point;
    float distance = 0;  // from the camera along its view
};

class Physics {
public:
    // Every enabled box on an active object, on a layer the camera sees, under the screen point (pixels,
    // y up); nearest first, in tree order among equals.
    static std::vector<RaycastHit> RaycastAll(const Camera& camera, Vector2 screenPoint);
    // The same, among the given boxes only.
    static std::vector<RaycastHit> RaycastAmong(const Camera& camera, Vector2 screenPoint,
                                                const std::vector<BoxCollider*>& boxes);
    static bool Raycast(const Camera& camera, Vector2 screenPoint, RaycastHit& hit);
};
