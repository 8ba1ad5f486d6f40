/*
 * Takes one snapshot of touches, mouse and back key each frame and turns its changes into press,
 * release and back events. Update() stores the snapshot and moves two flags, _touch for the first
 * finger and _mouseTouch for the primary button. The position and delta queries read those flags
 * and the same snapshot, so they describe the frame of the last Update().
 */
#include "foundation/controller.h"

#include "foundation/audio_manager.h"
#include "foundation/debug_console.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace {

using Phase = Util_ControllerInput::Phase;

float NearClip() {
    const auto cameras = Camera::AllCameras();
    return cameras.empty() ? 0.0f : cameras.front()->nearClipPlane;
}

}  // namespace

Util_ControllerInput Util_ControllerInput::FromPlatform() {
    Util_ControllerInput in;
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const TouchState t = Input::GetTouch(i);
        Touch touch;
        // Platform phases other than began, moved and ended arrive as kStationary, so kCanceled
        // can come only from a source that sets it.
        touch.phase = t.phase == TouchPhase::kBegan   ? Phase::kBegan
                      : t.phase == TouchPhase::kMoved ? Phase::kMoved
                      : t.phase == TouchPhase::kEnded ? Phase::kEnded
                                                      : Phase::kStationary;
        touch.position = {t.position.x, t.position.y};
        touch.deltaPosition = {t.deltaPosition.x, t.deltaPosition.y};
        in.touches.push_back(touch);
    }
    in.mouseDown = Input::GetMouseButtonDown();
    in.mouseUp = Input::GetMouseButtonUp();
    in.mouseHeld = Input::GetMouseButton();
    const InputPoint now = Input::MousePosition();
    in.mousePosition = {now.x, now.y};
    in.backDown = Input::BackKeyDown();
    return in;
}

// Forgets the instance without destroying its object and returns the input to the platform; the
// next Awake() then becomes the instance.
void Util_Controller::ResetForTests() {
    _instance = nullptr;
    source = nullptr;
}

void Util_Controller::Awake() {
    if (_instance) {
        Object::Destroy(GetGameObject());
        return;
    }
    DontDestroyOnLoad(GetGameObject());
    _instance = this;
}

void Util_Controller::Start() {
    _instance = this;
    DontDestroyOnLoad(GetGameObject());
}

bool Util_Controller::PrimaryHeld() const {
    return _frame.mouseHeld || (_mouseTouch && !_frame.touches.empty());
}

Vector2 Util_Controller::PrimaryPosition() const {
    // A held mouse wins over a finger; with neither, the result is a default Vector2.
    if (_frame.mouseHeld) return _frame.mousePosition;
    return _frame.touches.empty() ? Vector2{} : _frame.touches.front().position;
}

void Util_Controller::Update() {
    // Must be read before _frame is replaced: a mouse going from (100, 50) to (108, 47) gives axes
    // of (8, -3).
    const Vector2 previousMouse = _frame.mousePosition;
    _frame = source ? source() : Util_ControllerInput::FromPlatform();
    _mouseAxes = {_frame.mousePosition.x - previousMouse.x, _frame.mousePosition.y - previousMouse.y};
    const Util_ControllerInput::Touch* first = _frame.touches.empty() ? nullptr : &_frame.touches.front();

    // Touch.
    if (first && first->phase == Phase::kBegan) {
        _touch = true;
    } else if (first && first->phase == Phase::kEnded) {
        _touch = false;
        OnButtonPressed.Raise(this);
    } else if (first && first->phase == Phase::kCanceled) {
        // A cancelled finger is gone: nothing may keep following it.
        _touch = false;
    }

    // Mouse; the primary touch counts as the primary button.
    const bool down = _frame.mouseDown || (first && first->phase == Phase::kBegan);
    const bool up = _frame.mouseUp || (first && first->phase == Phase::kEnded);
    const bool cancelled = first && first->phase == Phase::kCanceled && !_frame.mouseHeld;
    // _mouseTouch lets through one press per hold, so a finger that the platform also reports as a
    // mouse button does not raise OnButtonPress twice.
    if (down && !_mouseTouch) {
        _mouseTouch = true;
        OnButtonPress.Raise(this);
    } else if (up && _mouseTouch) {
        _mouseTouch = false;
        OnButtonPressed.Raise(this);
        if (!OnButtonPressedWithCoordinate.Empty()) {
            const Vector3 hom = TouchPositionHom();
            OnButtonPressedWithCoordinate.Raise(this, hom.x, hom.y);
        }
    } else if (cancelled) {
        _mouseTouch = false;
    }

    // Back key.
    if (_frame.backDown) {
        Util_AudioManager::Play("Tap", 0);
        DebugConsole::Log(" *** BACK PRESSED ***");
        OnButtonBack.Raise(this);
    }
}

// Only a query made during a press updates _lastTouch; otherwise a default vector is returned and
// the stored point stays for TouchPositionHom().
Vector3 Util_Controller::TouchPosition() {
    Vector2 at;
    if (_mouseTouch && PrimaryHeld()) {
        at = PrimaryPosition();
    } else if (_touch && !_frame.touches.empty()) {
        at = _frame.touches.front().position;
    } else {
        return {};
    }
    _lastTouch = {at.x, at.y, NearClip()};
    return _lastTouch;
}

// Divides the stored point by the main camera's pixel size: (480, 270) on 1920 by 1080 gives
// (0.25, 0.25). Without a camera, or with an empty rectangle, it returns a default vector instead
// of dividing by zero.
Vector3 Util_Controller::TouchPositionHom() const {
    const Camera* camera = Camera::Main();
    if (!camera) return {};
    const Rect px = camera->PixelRect();
    if (px.width <= 0 || px.height <= 0) return {};
    return {_lastTouch.x / px.width, _lastTouch.y / px.height, 0};
}

Vector2 Util_Controller::DeltaPosition() const {
    // A finger comes before the mouse here, the reverse of TouchPosition().
    if (_touch && !_frame.touches.empty()) return _frame.touches.front().deltaPosition;
    if (_mouseTouch && _frame.mouseHeld) return _mouseAxes;
    return {};
}

Vector3 Util_Controller::TouchPositionToWorld() {
    const Vector3 at = TouchPosition();
    const Camera* camera = Camera::Main();
    // Without a main camera the screen point comes back unconverted.
    if (!camera) return at;
    return camera->ScreenToWorldPoint({at.x, at.y, NearClip()});
}
