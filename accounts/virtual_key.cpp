/*
 * Turns a click on the key's touch item, or a press of its physical key, into one of the
 * keyboard's static operations. Clicks choose by action and physical keys by keyCode, so the two
 * settings must agree for both to do the same.
 */
#include "accounts/virtual_key.h"

#include "accounts/virtual_keyboard.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/input/key_state.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

// Null when either level of children or the TextMesh is missing.
TextMesh* Label(GameObject* g) {
    GameObject* first = g->ChildCount() > 0 ? g->GetChild(0) : nullptr;
    GameObject* label = first && first->ChildCount() > 0 ? first->GetChild(0) : nullptr;
    return label ? label->GetComponent<TextMesh>() : nullptr;
}

}  // namespace

void KOTRIL_VirtualKey::OnPress() {
    KOTRIL_VirtualKeyboard::OnPress(GetGameObject());
}

void KOTRIL_VirtualKey::OnPressCanc() {
    KOTRIL_VirtualKeyboard::OnPressCanc();
}

void KOTRIL_VirtualKey::OnPressReturn() {
    KOTRIL_VirtualKeyboard::OnPressEnter();
}

void KOTRIL_VirtualKey::OnEnable() {
    const std::string& name = GetGameObject()->Name();
    // The keyboard appends the label's text rather than key, so this line decides what a press
    // types.
    if (TextMesh* label = Label(GetGameObject())) label->text = name;
    key = name;
    if (auto* item = GetComponent<TouchItem>()) item->OnClick.Add(this, &KOTRIL_VirtualKey::Clicked);
}

// Undoes OnEnable's Add, so that enabling the key again does not leave two handlers and type a
// letter twice.
void KOTRIL_VirtualKey::OnDisable() {
    if (auto* item = GetComponent<TouchItem>()) item->OnClick.Remove(this, &KOTRIL_VirtualKey::Clicked);
}

void KOTRIL_VirtualKey::Update() {
    if (keyCode == KeyState::kBackspace) {
        if (KeyState::GetKeyDown(keyCode)) OnPressCanc();
    } else if (keyCode == KeyState::kReturn) {
        if (KeyState::GetKeyDown(keyCode)) OnPressReturn();
    } else if (requireShift) {
        // Without shift the press is just logged; keyCodeAlt plays no part in this branch.
        if (KeyState::GetKeyDown(keyCode)) {
            if (KeyState::ShiftHeld()) {
                OnPress();
                Log::Info(" under");
            } else {
                Log::Info("- meno");
            }
        }
    } else if (KeyState::GetKeyDown(keyCode) || (keyCodeAlt != 0 && KeyState::GetKeyDown(keyCodeAlt))) {
        OnPress();
    }
}

void KOTRIL_VirtualKey::Clicked() {
    switch (action) {
        case Action::kType:
            OnPress();
            break;
        case Action::kCanc:
            OnPressCanc();
            break;
        case Action::kReturn:
            OnPressReturn();
            break;
    }
}
