/*
 * Scales a button from the press and release events of the TouchItem on the same object. The
 * handlers only set _state; Update moves _scale towards the matching limit and writes it to the
 * transform. Without a TouchItem, Start subscribes to nothing and Update does nothing.
 */
#include "foundation/button_animation_state.h"

#include "foundation/debug_console.h"
#include "platform/engine/time.h"
#include "platform/toolkit/touch_item.h"

void Util_ButtonAnimationState::Start() {
    _button = GetComponent<TouchItem>();
    if (!_button) return;
    _button->OnClick.Add(this, &Util_ButtonAnimationState::OnPointerClick);
    _button->OnHoverOut.Add(this, &Util_ButtonAnimationState::OnPointerExit);
    _button->OnPress.Add(this, &Util_ButtonAnimationState::OnPointerDown);
    _button->OnRelease.Add(this, &Util_ButtonAnimationState::OnPointerUp);
}

void Util_ButtonAnimationState::OnDestroy() {
    // The button may never have been found or may already be gone; otherwise each handler added in
    // Start is removed, so it cannot call a destroyed component.
    if (!_button) return;
    _button->OnClick.Remove(this, &Util_ButtonAnimationState::OnPointerClick);
    _button->OnHoverOut.Remove(this, &Util_ButtonAnimationState::OnPointerExit);
    _button->OnPress.Remove(this, &Util_ButtonAnimationState::OnPointerDown);
    _button->OnRelease.Remove(this, &Util_ButtonAnimationState::OnPointerUp);
}

bool Util_ButtonAnimationState::Interactable() const {
    return _button && _button->IsActiveAndEnabled();
}

void Util_ButtonAnimationState::OnPointerClick() {
    if (Interactable()) DebugConsole::Log("* OnPointerClick: " + GetGameObject()->Name());
}

void Util_ButtonAnimationState::Update() {
    if (!Interactable()) return;
    if (_state == State::kDown) {
        _scale -= Time::deltaTime * _speedanimation;
        // At speed 2 the way from 1 to 0.9 takes 0.05 seconds; the clamp holds it there until
        // release.
        if (_scale < 0.9f) _scale = 0.9f;
    } else if (_state == State::kUp) {
        _scale += Time::deltaTime * _speedanimation;
        if (_scale > 1) {
            _scale = 1;
            // Once back at full size the state goes idle, and the transform is no longer written.
            _state = State::kIdle;
        }
    } else {
        return;
    }
    GetTransform().SetLocalScale(Vector3(_scale, _scale, _scale));
}
