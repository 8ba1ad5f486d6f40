#pragma once
// The game's one input object: turns the platform's touch, mouse and back-key state into press, release and
// back events once per frame, and answers position queries. Lives across scene loads; the first copy wins.
//
// The primary touch also counts as the primary mouse button, so a touch raises OnButtonPress (the hall's
// camera pan starts on it). A cancelled touch ends the touch and releases that button without a release
// event.
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

class Util_Controller;

// What the controller reads of the platform in one frame. Tests give their own, with touch cancels.
struct Util_ControllerInput {
    enum class Phase { kBegan, kMoved, kStationary, kEnded, kCanceled };
    struct Touch {
        Phase phase = Phase::kBegan;
        Vector2 position;
        Vector2 deltaPosition;
    };
    std::vector<Touch> touches;
    bool mouseDown = false;  // went down this frame
    bool mouseUp = false;    // went up this frame
    bool mouseHeld = false;
    Vector2 mousePosition;
    bool backDown = false;

    // The platform's state this frame.
    static Util_ControllerInput FromPlatform();
};

class Util_Controller : public Component {
public:
    using TouchHandlerDelegate = void(Util_Controller* instance);
    using TouchHandlerDelegateWithCoordinate = void(Util_Controller* instance, float x, float y);
    using TouchHandlerBackButtonDelegate = void(Util_Controller* instance);

    static Ref<Util_Controller> Instance() { return _instance; }
    static void ResetForTests();
    // Where the input comes from; the platform unless a test sets another.
    static inline std::function<Util_ControllerInput()> source;

    Event<Util_Controller*> OnButtonPressed;
    Event<Util_Controller*> OnButtonPress;
    Event<Util_Controller*, float, float> OnButtonPressedWithCoordinate;
    Event<Util_Controller*> OnButtonBack;

    Vector3 TouchPosition();
    Vector3 TouchPositionHom() const;
    Vector2 DeltaPosition() const;
    bool TouchOn() const { return _mouseTouch || _touch; }
    bool TouchOff() const { return !_mouseTouch && !_touch; }
    Vector3 TouchPositionToWorld();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool PrimaryHeld() const;
    Vector2 PrimaryPosition() const;

    bool _touch = false;
    bool _mouseTouch = false;
    Vector3 _lastTouch;
    Util_ControllerInput _frame;
    Vector2 _mouseAxes;  // mouse movement since the previous frame

    static inline Ref<Util_Controller> _instance;
};
