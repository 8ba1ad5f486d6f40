/*
 * Computes world position, rotation and scale from local values in two ways. With no ReadScope
 * open, a query walks up through the parents; with one open, Cached keeps a matrix per object and
 * reuses it while the epoch, the parent pointer and the object's own local values match. Both ways
 * apply scale first, then rotation, then position. The world setters turn their value into one
 * local to the parent and store only that.
 */
#include "platform/engine/transform.h"

#include <cmath>

#include "platform/engine/game_object.h"

namespace {
Vector3 Rotate(Vector3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * Mathf::kDeg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
// An axis with zero scale gives 0 instead of infinity or NaN.
Vector3 Divide(Vector3 v, Vector3 s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}
}  // namespace

Transform::ReadScope::ReadScope() {
    // A fresh epoch for each outermost scope: what was kept from the last one may be stale.
    if (_openScopes++ == 0 && ++_epoch == 0) _epoch = 1;
}

Transform::ReadScope::~ReadScope() {
    --_openScopes;
}

const Transform::World& Transform::Cached() const {
    World& w = _world;
    const GameObject* parent = _owner->Parent();
    // Compares only this object's own values and parent pointer, not the parent's values, which is
    // why parents must not move while a scope is open.
    if (w.epoch == _epoch && w.fromParent == parent && w.fromPosition == _localPosition &&
        w.fromScale == _localScale && w.fromRotation == _localRotation)
        return w;
    float c = 1, s = 0;
    if (_localRotation != 0) {
        const float r = _localRotation * Mathf::kDeg2Rad;
        c = std::cos(r);
        s = std::sin(r);
    }
    // Rotation times scale as a 2x2 matrix: 90 degrees with scale (2, 3) gives about 0, -3, 2, 0,
    // so local (1, 0) lands on (0, 2).
    const float l00 = c * _localScale.x, l01 = -s * _localScale.y, l10 = s * _localScale.x,
                l11 = c * _localScale.y;
    if (parent) {
        const World& p = parent->transform.Cached();
        w.m00 = p.m00 * l00 + p.m01 * l10;
        w.m01 = p.m00 * l01 + p.m01 * l11;
        w.m10 = p.m10 * l00 + p.m11 * l10;
        w.m11 = p.m10 * l01 + p.m11 * l11;
        w.scaleZ = p.scaleZ * _localScale.z;
        // The parent's map applied to the local position: a parent at (10, 0) with scale 2 and no
        // rotation takes (3, 4) to (16, 8).
        w.t = {p.m00 * _localPosition.x + p.m01 * _localPosition.y + p.t.x,
               p.m10 * _localPosition.x + p.m11 * _localPosition.y + p.t.y,
               p.scaleZ * _localPosition.z + p.t.z};
        // A plain product of scales that takes no account of rotation, as in LossyScale's walk.
        w.lossyScale = Vector3::Scale(p.lossyScale, _localScale);
        w.rotation = p.rotation + _localRotation;
    } else {
        w.m00 = l00;
        w.m01 = l01;
        w.m10 = l10;
        w.m11 = l11;
        w.scaleZ = _localScale.z;
        w.t = _localPosition;
        w.lossyScale = _localScale;
        w.rotation = _localRotation;
    }
    w.fromPosition = _localPosition;
    w.fromScale = _localScale;
    w.fromRotation = _localRotation;
    w.fromParent = parent;
    w.epoch = _epoch;
    return w;
}

Transform* Transform::Parent() const {
    GameObject* p = _owner->Parent();
    return p ? &p->transform : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    if (_openScopes > 0) {
        const World& w = Cached();
        return {w.m00 * local.x + w.m01 * local.y + w.t.x, w.m10 * local.x + w.m11 * local.y + w.t.y,
                w.scaleZ * local.z + w.t.z};
    }
    Vector3 inParent = _localPosition + Rotate(Vector3::Scale(_localScale, local), _localRotation);
    const Transform* p = Parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    if (_openScopes > 0) {
        const World& w = Cached();
        const float det = w.m00 * w.m11 - w.m01 * w.m10;
        // A flattened parent has no inverse: the walk below gives 0 along the lost axis.
        if (det != 0 && w.scaleZ != 0) {
            const float x = world.x - w.t.x, y = world.y - w.t.y;
            return {(w.m11 * x - w.m01 * y) / det, (w.m00 * y - w.m10 * x) / det,
                    (world.z - w.t.z) / w.scaleZ};
        }
    }
    const Transform* p = Parent();
    // Undoes the outermost parent first, then each level down: subtract position, rotate back,
    // divide by scale.
    Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    return Divide(Rotate(inParent - _localPosition, -_localRotation), _localScale);
}

Vector3 Transform::Position() const {
    if (_openScopes > 0) return Cached().t;
    const Transform* p = Parent();
    // The object's own scale and rotation do not move its origin, so only the parent's map is
    // needed.
    return p ? p->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* p = Parent();
    _localPosition = p ? p->InverseTransformPoint(world) : world;
}

Vector3 Transform::LossyScale() const {
    if (_openScopes > 0) return Cached().lossyScale;
    const Transform* p = Parent();
    return p ? Vector3::Scale(p->LossyScale(), _localScale) : _localScale;
}

float Transform::Rotation() const {
    if (_openScopes > 0) return Cached().rotation;
    const Transform* p = Parent();
    return p ? p->Rotation() + _localRotation : _localRotation;
}

void Transform::SetRotation(float worldDegrees) {
    const Transform* p = Parent();
    // Angles add along the chain and are not wrapped: for 90 in the world under a parent at 30, 60
    // is stored.
    _localRotation = p ? worldDegrees - p->Rotation() : worldDegrees;
}
