#pragma once
// Blurs a camera's picture behind popups and clears it again, moving the blur size over a set time.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/render/blur_effect.h"

class Util_CameraBlur : public Component {
public:
    using DelegateBlurEnd = Event<>;
    DelegateBlurEnd OnCameraBlurFadeInDone;
    DelegateBlurEnd OnCameraBlurFadeOutDone;

    static Util_CameraBlur* getInstance() { return _instance.Get(); }

    // A new fade stops the running one, so the effect ends in the state of the last fade.
    void FadeOut(float time);
    void FadeIn(float time);
    float Progress() const { return _progress; }

    void Awake() override;
    void Start() override;

    float _startBlur = 1;
    float _endBlur = 0;
    float _timeAction = 1;
    int _downSample = 0;
    int _blurInteraction = 1;
    bool _fadeOutAtStart = false;
    float _delayStart = 0;
    CallbackList _finishedEventIn;
    CallbackList _finishedEventOut;

private:
    static Routine StartFade(Ref<Util_CameraBlur> self);
    static Routine Fade(Ref<Util_CameraBlur> self, bool in);
    void Begin(float time, bool in);

    static inline Ref<Util_CameraBlur> _instance;
    Ref<BlurEffect> _blur;
    RoutineHandle _running;
    float _timer = 0;
    float _progress = 0;
};
