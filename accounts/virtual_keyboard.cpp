/*
 * Keeps the typed text of the one keyboard and mirrors it in the label. Awake records the instance
 * that the static operations act on; with none they do nothing. Enter goes through Done, which
 * hides the keyboard and leaves _done set for whoever polls it.
 */
#include "accounts/virtual_keyboard.h"

#include "platform/engine/game_object.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_input.h"
#include "platform/toolkit/text_mesh.h"

bool KOTRIL_VirtualKeyboard::IsVisible() {
    KOTRIL_VirtualKeyboard* k = Instance();
    return k && k->visibile();
}

KOTRIL_VirtualKeyboard* KOTRIL_VirtualKeyboard::Open() {
    KOTRIL_VirtualKeyboard* k = Instance();
    if (k) k->active(true);
    return k;
}

void KOTRIL_VirtualKeyboard::active(bool value) {
    _active = value;
    if (Sprite* s = _background.Get()) s->rendererEnabled = value;
    GetTransform().SetLocalPosition({0, value ? kShownY : kHiddenY, 0});
    ShowText();
    // Cleared on showing alone: Done hides through here too, and its flag must survive until a
    // poller reads it.
    if (value) _done = false;
}

bool KOTRIL_VirtualKeyboard::visibile() const {
    return GetGameObject()->transform.LocalPosition().y == kShownY || _active;
}

void KOTRIL_VirtualKeyboard::Text(std::string value) {
    text = std::move(value);
    ShowText();
}

void KOTRIL_VirtualKeyboard::Done() {
    _done = true;
    active(false);
}

void KOTRIL_VirtualKeyboard::OnPress(GameObject* key) {
    KOTRIL_VirtualKeyboard* k = Instance();
    if (!k || !key) return;
    // Tested before the append: with maxLength 10, a text of 9 characters still takes the whole
    // label, one of 10 takes nothing.
    if (Utf8Length(k->text) >= maxLength) return;
    GameObject* first = key->ChildCount() > 0 ? key->GetChild(0) : nullptr;
    GameObject* labelObject = first && first->ChildCount() > 0 ? first->GetChild(0) : nullptr;
    TextMesh* label = labelObject ? labelObject->GetComponent<TextMesh>() : nullptr;
    if (!label) return;
    k->text += label->text;
    k->ShowText();
}

void KOTRIL_VirtualKeyboard::OnPressCanc() {
    KOTRIL_VirtualKeyboard* k = Instance();
    if (!k || k->text.empty()) return;
    // One whole character, so a half letter never shows.
    PopUtf8(k->text);
    k->ShowText();
}

void KOTRIL_VirtualKeyboard::OnPressEnter() {
    if (KOTRIL_VirtualKeyboard* k = Instance()) k->Done();
}

void KOTRIL_VirtualKeyboard::Awake() {
    _instance = Ref<KOTRIL_VirtualKeyboard>(this);
}

void KOTRIL_VirtualKeyboard::OnDisable() {
    // A newer keyboard may have taken the place in its Awake; it must not be dropped here.
    if (_instance.Get() == this) _instance = Ref<KOTRIL_VirtualKeyboard>();
}

void KOTRIL_VirtualKeyboard::ShowText() {
    if (TextMesh* t = _textInserted.Get()) t->text = text;
}
