/*
 * Counts feeding time up to a maximum and displays it. Each timer kind has its own class-level
 * counter, loaded at Start and raised in Update, which also sets the ratio its button reads. The
 * label separately copies the parent's progress bar.
 */
#include "core/player_feeding_timers.h"

#include <algorithm>

#include "platform/engine/time.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

template <class Kind>
void KOTRIL_PlayerFeedingTimer<Kind>::Start() {
    _counterToAlimentation = PlayerPrefs::GetFloat(Kind::kKey, 0);
}

template <class Kind>
void KOTRIL_PlayerFeedingTimer<Kind>::Save() {
    PlayerPrefs::SetFloat(Kind::kKey, _counterToAlimentation);
    PlayerPrefs::Save();
}

template <class Kind>
void KOTRIL_PlayerFeedingTimer<Kind>::Update() {
    // The cap lets the ratio reach exactly 1, which the button waits for: 9.99 + 0.02 becomes 10,
    // and 10 / 10 is 1.
    _counterToAlimentation = std::min(_counterToAlimentation + Time::deltaTime, _maxTimerToAlimentation);
    // A maximum of zero counts as full instead of dividing by zero.
    _rapTimerToAlimentation =
        _maxTimerToAlimentation > 0 ? _counterToAlimentation / _maxTimerToAlimentation : 1;
}

template <class Timer>
void KOTRIL_ButtonAlimentazione<Timer>::Update() {
    const float ratio = Timer::_rapTimerToAlimentation;
    if (auto* image = GetComponent<Sprite>()) image->SetClip(0, 0, std::clamp(ratio, 0.0f, 1.0f), 1);
    if (auto* button = GetComponent<TouchItem>()) button->SetEnabled(ratio >= 1);
}

// The template bodies live here, so a new timer kind or button needs its own line or it will not
// link.
template class KOTRIL_PlayerFeedingTimer<KOTRIL_DrinkTimerKind>;
template class KOTRIL_PlayerFeedingTimer<KOTRIL_EatTimerKind>;
template class KOTRIL_ButtonAlimentazione<KOTRIL_PlayerTimerToAlimentationBere>;
template class KOTRIL_ButtonAlimentazione<KOTRIL_PlayerTimerToAlimentationMangiare>;

void KOTRIL_ProgressFeeding::Start() {
    if (GameObject* parent = GetGameObject()->Parent()) _progressBar = parent->GetComponent<ProgressBar>();
    _text = GetComponent<TextMesh>();
}

void KOTRIL_ProgressFeeding::Update() {
    ProgressBar* bar = _progressBar.Get();
    TextMesh* text = _text.Get();
    if (!bar || !text) return;
    const float value = bar->Value();
    text->SetEnabled(value > 0);
    // The cast cuts decimals off: 0.459 shows 45%, and 0.005 shows a visible 0%.
    text->SetText(std::to_string(static_cast<int>(value * 100)) + "%");
}
