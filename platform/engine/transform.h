#pragma once
// Position, scale and z rotation of a GameObject, local to its parent.
#include "platform/engine/math.h"

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : _owner(owner) {}

    Vector3 localPosition{0, 0, 0};
    Vector3 localScale{1, 1, 1};
    float localRotation = 0;  // degrees about z

    GameObject* GetGameObject() const { return _owner; }
    Transform* Parent() const;

    // World values, computed through the parents.
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Vector3 LossyScale() const;
    float Rotation() const;
    void SetRotation(float worldDegrees);
    // Local point to world, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

private:
    GameObject* _owner;
};
