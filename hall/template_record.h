#pragma once
// What every hall list row carries: its background (whose height spaces the rows) and its press control,
// which only takes presses while the row sits at or below the form's press line.
#include "platform/engine/component.h"

class Sprite;
class TouchItem;

class KOTRIL_TemplateRecord : public Component {
public:
    // Rows scrolled above this world height cannot be pressed.
    static constexpr float kPressLine = 1.5f;

    Ref<Sprite> _skin;
    Ref<TouchItem> _button;  // may be absent

    // Height of the background's bounds, in world units; 0 without a background.
    float Height() const;
    // A list shows only the rows inside its window: one outside is neither drawn nor pressed, nor updated.
    void ShowInWindow(bool shown);
    bool InWindow() const { return !_outsideWindow; }

    void Update() override;

private:
    bool _outsideWindow = false;
};
