/*
 * Fades a BlurEffect on the same object over time, one step at the end of each frame. FadeIn and
 * FadeOut both go through Begin, which resets the shared timer and progress and replaces a running
 * fade. Finishing a fade out also disables the effect.
 */
#include "foundation/camera_blur.h"

#include <algorithm>

#include "platform/engine/time.h"

void Util_CameraBlur::Awake() {
    _blur = GetComponent<BlurEffect>();
    if (_blur) {
        _blur->iterations = _blurInteraction;
        _blur->blurSize = _startBlur;
        _blur->downsample = _downSample;
    }
    _instance = this;
}

void Util_CameraBlur::Start() {
    StartRoutine(StartFade(this));
}

Routine Util_CameraBlur::StartFade(Ref<Util_CameraBlur> self) {
    co_await WaitForSeconds(self->_delayStart);
    if (self && self->_fadeOutAtStart) self->FadeOut(0);
}

void Util_CameraBlur::FadeOut(float time) {
    Begin(time, false);
}

void Util_CameraBlur::FadeIn(float time) {
    Begin(time, true);
}

void Util_CameraBlur::Begin(float time, bool in) {
    // Zero keeps the earlier duration, which is how the fade at start uses the configured one.
    if (time != 0) _timeAction = time;
    if (_blur) _blur->SetEnabled(true);
    _timer = 0;
    _progress = 0;
    // Two fades at once would both advance _timer and write opposite blur sizes.
    if (_running) _running.Stop();
    _running = StartRoutine(Fade(this, in));
}

Routine Util_CameraBlur::Fade(Ref<Util_CameraBlur> self, bool in) {
    co_await EndOfFrame();
    while (self) {
        // Checked before stepping, so the final blur size stays for one frame before the events
        // fire.
        if (self->_progress >= 1) {
            if (in) {
                self->_finishedEventIn.Invoke();
                self->OnCameraBlurFadeInDone.Raise();
            } else {
                if (self->_blur) self->_blur->SetEnabled(false);
                self->_finishedEventOut.Invoke();
                self->OnCameraBlurFadeOutDone.Raise();
            }
            co_return;
        }
        self->_timer += Time::deltaTime;
        // A duration of zero or less finishes in one step; otherwise 0.5 of 2 seconds gives 0.25.
        self->_progress = self->_timeAction > 0 ? std::min(1.0f, self->_timer / self->_timeAction) : 1.0f;
        const float from = in ? self->_endBlur : self->_startBlur;
        const float to = in ? self->_startBlur : self->_endBlur;
        if (self->_blur) self->_blur->blurSize = from + (to - from) * self->_progress;
        co_await EndOfFrame();
    }
}
