/*
 * Edits a single line of UTF-8 text and mirrors it to a label, with one input focused at a time
 * through the shared _focused. Update passes the frame's typed text and keys to the focused input,
 * and each edit ends in Refresh, which rewrites the label from Shown. Lengths count code points,
 * not bytes.
 */
#include "platform/toolkit/text_input.h"

#include <SDL.h>

#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/input/key_state.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

void PopUtf8(std::string& text) {
    if (text.empty()) return;
    std::size_t i = text.size() - 1;
    // Step back over continuation bytes to the code point's first byte.
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
}

int Utf8Length(const std::string& text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void TextInput::SetText(std::string value) {
    _text = std::move(value);
    Refresh();
}

std::string TextInput::Shown() const {
    if (_text.empty()) return placeholder;
    if (!masked) return _text;
    std::string out;
    for (int i = Utf8Length(_text); i > 0; --i) out += mask;
    return out;
}

void TextInput::SetInputEnabled(bool on) {
    _inputEnabled = on;
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(on);
    if (!on && IsFocused()) EndEdit();
}

void TextInput::Focus() {
    if (!_inputEnabled || IsFocused()) return;
    // The other input must end first: its EndEdit clears _focused and stops SDL's text input,
    // which would undo the two steps below if it came later.
    if (TextInput* other = _focused.Get()) other->EndEdit();
    _focused = Ref<TextInput>(this);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void TextInput::EndEdit() {
    if (!IsFocused()) return;
    // Focus is dropped before the event, so a handler that ends the edit again returns at once.
    _focused = Ref<TextInput>();
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    OnEndEdit.Raise(_text);
}

void TextInput::Type(const std::string& utf8) {
    if (!_inputEnabled) return;
    for (std::size_t i = 0; i < utf8.size();) {
        // Whole code points only, and no control characters: this is a single line.
        std::size_t len = 1;
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        // A code point cut off at the end of the input is dropped, not stored in part.
        if (i + len > utf8.size()) break;
        // A limit of 0 or less means no limit; refused characters are skipped and the scan goes
        // on.
        if (c >= 0x20 && c != 0x7F && (characterLimit <= 0 || Utf8Length(_text) < characterLimit))
            _text.append(utf8, i, len);
        i += len;
    }
    Refresh();
}

void TextInput::Backspace() {
    if (!_inputEnabled) return;
    PopUtf8(_text);
    Refresh();
}

void TextInput::OnEnable() {
    _item = Ref<TouchItem>(GetComponent<TouchItem>());
    if (TouchItem* item = _item.Get()) item->OnClick.Add(this, &TextInput::Clicked);
    Refresh();
}

void TextInput::OnDisable() {
    if (TouchItem* item = _item.Get()) item->OnClick.Remove(this, &TextInput::Clicked);
    if (IsFocused()) EndEdit();
}

void TextInput::Update() {
    if (!IsFocused() || !_inputEnabled) return;
    // Typed text goes in before the keys are checked, so characters arriving in the same frame as
    // Return are part of what OnEndEdit passes on.
    if (!Input::InputString().empty()) Type(Input::InputString());
    if (KeyState::GetKeyDown(KeyState::kBackspace)) Backspace();
    if (KeyState::GetKeyDown(KeyState::kReturn)) EndEdit();
}

void TextInput::Refresh() {
    if (TextMesh* t = label.Get()) t->text = Shown();
}
