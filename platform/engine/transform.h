#pragma once
// Position, scale and z rotation of a GameObject, local to its parent.
#include "platform/engine/math.h"

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : _owner(owner) {}

    Vector3 LocalPosition() const { return _localPosition; }
    Vector3 LocalScale() const { return _localScale; }
    float LocalRotation() const { return _localRotation; }  // degrees about z
    void SetLocalPosition(Vector3 p) { _localPosition = p; }
    void SetLocalScale(Vector3 s) { _localScale = s; }
    void SetLocalRotation(float degrees) { _localRotation = degrees; }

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

    // While one is open, nothing is to move an object's parents: every object's world values are worked
    // out once and kept, so drawing, hit tests and list clipping do not walk the parents for each query.
    // An object's own change of position, rotation, scale or parent is still seen. Scopes nest.
    class ReadScope {
    public:
        ReadScope();
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;
    };

private:
    // The world map x' = m * x + t (the rotation about z keeps z apart), with the local values it was
    // built from.
    struct World {
        float m00 = 1, m01 = 0, m10 = 0, m11 = 1, scaleZ = 1;
        Vector3 t;
        Vector3 lossyScale{1, 1, 1};
        float rotation = 0;
        Vector3 fromPosition, fromScale;
        float fromRotation = 0;
        const GameObject* fromParent = nullptr;
        unsigned epoch = 0;
    };
    const World& Cached() const;

    GameObject* _owner;
    Vector3 _localPosition{0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    float _localRotation = 0;
    mutable World _world;
    static inline unsigned _epoch = 0;
    static inline int _openScopes = 0;
};
