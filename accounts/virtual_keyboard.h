#pragma once
// The on-screen keyboard: key objects and a label with the typed text, slid into view (local y 2.6) and out
// of it (-2.6). One exists at a time, reached through Instance. The account forms ignore their buttons while
// it is visible.
#include <string>

#include "platform/engine/component.h"

class Sprite;
class TextMesh;

class KOTRIL_VirtualKeyboard : public Component {
public:
    static constexpr float kShownY = 2.6f;
    static constexpr float kHiddenY = -2.6f;
    static inline int maxLength = 10;

    Ref<TextMesh> _textInserted;
    Ref<Sprite> _background;
    std::string text;

    static KOTRIL_VirtualKeyboard* Instance() { return _instance.Get(); }
    // True when a keyboard is in the scene and visible; no keyboard counts as not visible.
    static bool IsVisible();
    static KOTRIL_VirtualKeyboard* Open();

    bool active() const { return _active; }
    void active(bool value);
    bool visibile() const;
    bool done() const { return _done; }
    const std::string& Text() const { return text; }
    void Text(std::string value);
    void Done();

    static void OnPress(GameObject* key);
    static void OnPressCanc();
    static void OnPressEnter();

    void Awake() override;
    void OnDisable() override;

private:
    void ShowText();
    bool _done = false;
    bool _active = false;
    static inline Ref<KOTRIL_VirtualKeyboard> _instance;
};
