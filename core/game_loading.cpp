/*
 * Runs a loading overlay from first step to removal. NextSteps and Hide only change fields (Hide
 * also plays a sound); Update reads them, sets the bar and carries out the exit. When the fade
 * ends, Update frees Instance, raises _finishedEvent and destroys the object.
 */
#include "core/game_loading.h"

#include <algorithm>

#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

void KOTRIL_GameLoading::Awake() {
    _instance = this;
}

void KOTRIL_GameLoading::OnEnable() {
    StartRoutine(TextRoutine(Ref<KOTRIL_GameLoading>(this)));
}

// Static, with a Ref, because the overlay can be destroyed during a wait; self is therefore tested
// again before the text is touched.
Routine KOTRIL_GameLoading::TextRoutine(Ref<KOTRIL_GameLoading> self) {
    std::string base = Util_Texts::getText(20000);
    const char* dots[] = {".", "..", "..."};
    for (int i = 0; self; i = (i + 1) % 3) {
        co_await WaitForSeconds(0.1f);
        if (!self) co_return;
        if (self->_text) self->_text->SetText(base + dots[i]);
    }
}

void KOTRIL_GameLoading::NextSteps() {
    _currentSteps = std::min(_currentSteps + 1, _maxSteps);
}

void KOTRIL_GameLoading::Hide() {
    _hide = true;
    Util_AudioManager::Play("Porta_Apre");
}

float KOTRIL_GameLoading::BarValue() const {
    // A screen with nothing to build sets no steps; 0/0 would leave the bar undefined.
    if (_maxSteps <= 0) return 1;
    return std::min(static_cast<float>(_currentSteps) / static_cast<float>(_maxSteps), 1.0f);
}

void KOTRIL_GameLoading::Update() {
    if (_gone) return;
    if (_progressBar) _progressBar->SetValue(BarValue());
    if (!_hide) return;
    float dt = Time::deltaTime;
    if (_backgroundLeft)
        _backgroundLeft->GetTransform().SetLocalPosition(_backgroundLeft->GetTransform().LocalPosition() -
                                                         Vector3{dt * 10, 0, 0});
    if (_backgroundRight)
        _backgroundRight->GetTransform().SetLocalPosition(_backgroundRight->GetTransform().LocalPosition() +
                                                          Vector3{dt * 10, 0, 0});
    // From alpha 1 this takes about 2 s, in which each half moves 20 units; the skin and the text
    // fade twice as fast.
    float a = (_bar ? _bar->Alpha() : 1) - dt * 0.5f;
    if (a < 0) {
        _gone = true;
        // Cleared before the event, so listeners no longer get this overlay from Instance; a newer
        // overlay that took the slot in Awake keeps it.
        if (_instance.Get() == this) _instance.Reset();
        _finishedEvent.Invoke();
        Object::Destroy(GetGameObject());
    }
    if (_bar) _bar->SetAlpha(a);
    if (_background) _background->SetColor({0, 0, 0, a});
    if (_barSkin) _barSkin->SetAlpha(_barSkin->Alpha() - dt);
    if (_text) _text->SetAlpha(_text->Alpha() - dt);
}
