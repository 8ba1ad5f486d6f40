#pragma once
// Drag-pan of a view object (the hall's view, the maze camera): the object follows the finger's movement in
// world space and stays inside a rectangle. A press on anything pickable starts no drag.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

class Camera;
class Util_Controller;

class KOTRIL_Scroll : public Component {
public:
    // x: the largest allowed x, y: the smallest allowed y.
    Vector2 _left_up{2, -3.8f};
    // x: the smallest allowed x, y: the largest allowed y.
    Vector2 _right_down{-2, 2};
    bool _invertX = false;
    bool _invertY = false;
    // Converts screen points to world points; the main camera when unset.
    Ref<Camera> _camera;
    Vector2 _touchPosition{0, 0};
    bool _touch = false;

    using Component::Enabled;
    // Writing true stays false while a message box is open.
    void Enabled(bool value);
    // Ends a drag.
    void Reset() { _touch = false; }
    void ForseCameraToThisPosition(float x, float y);
    void CheckPosition(Vector3& position) const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnPress(Util_Controller* controller);
    // The upper x bound and the lower y bound win when the bounds cross.
    Vector3 Clamped(Vector3 position) const;
    Camera* ViewCamera() const;

    Ref<Util_Controller> _controller;
};
