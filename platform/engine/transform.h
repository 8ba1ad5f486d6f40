#pragma once
// Position, scale and z rotation of a GameObject, local to its parent.
#include <cstdint>

#include "platform/engine/math.h"

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : _owner(owner) {}

    Vector3 LocalPosition() const { return _localPosition; }
    Vector3 LocalScale() const { return _localScale; }
    float LocalRotation() const { return _localRotation; }  // degrees about z
    // Setting the value already there changes nothing.
    void SetLocalPosition(Vector3 position);
    void SetLocalScale(Vector3 scale);
    void SetLocalRotation(float degrees);

    GameObject* GetGameObject() const { return _owner; }
    Transform* Parent() const;

    // World values. Each object keeps its world map and works it out again (its parents' first) only after
    // it or one of its parents moved, turned, scaled or changed parent.
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Vector3 LossyScale() const;
    float Rotation() const;
    void SetRotation(float worldDegrees);
    // Local point to world, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

private:
    friend class GameObject;

    // The world map x' = m * x + t (the rotation about z keeps z apart).
    struct World {
        float m00 = 1, m01 = 0, m10 = 0, m11 = 1, scaleZ = 1;
        Vector3 t;
        Vector3 lossyScale{1, 1, 1};
        float rotation = 0;
        bool flat = false;  // some level has a zero scale: the map has no inverse
    };
    const World& Cached() const;
    // This object and everything under it need their world maps worked out again. A dirty object's
    // children are always dirty too, so the walk stops at one.
    void MarkDirty();

    GameObject* _owner;
    Vector3 _localPosition{0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    float _localRotation = 0;
    mutable World _world;
    mutable bool _dirty = true;
};
