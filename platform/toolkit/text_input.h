#pragma once
// A single-line text input. A click focuses it; while focused it takes the typed characters (SDL text input
// in the window), Backspace removes one character and Return ends the edit (OnEndEdit with the text).
// The label shows the text, one mask per character in masked mode, or the placeholder when empty.
// Input handling can be switched off; then clicks and typing do nothing.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class TextMesh;
class TouchItem;

class TextInput : public Component {
public:
    Event<std::string> OnEndEdit;
    std::string placeholder;
    bool masked = false;
    std::string mask = "*";
    int characterLimit = 0;  // in characters; 0 means none
    Ref<TextMesh> label;

    const std::string& Text() const { return _text; }
    void SetText(std::string value);
    // What the label shows: never the text of a masked input.
    std::string Shown() const;

    bool InputEnabled() const { return _inputEnabled; }
    void SetInputEnabled(bool on);

    bool IsFocused() const { return _focused.Get() == this; }
    void Focus();
    // Ends the edit of a focused input and raises OnEndEdit.
    void EndEdit();
    // Appends typed UTF-8 text as the keyboard would; ignored when input is off.
    void Type(const std::string& utf8);
    void Backspace();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Clicked() { Focus(); }
    void Refresh();
    std::string _text;
    bool _inputEnabled = true;
    Ref<TouchItem> _item;
    static inline Ref<TextInput> _focused;
};

// Removes the last UTF-8 code point of text (nothing when empty).
void PopUtf8(std::string& text);
// Number of UTF-8 code points.
int Utf8Length(const std::string& text);
