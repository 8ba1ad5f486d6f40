#pragma once
// One cell of the maze's minimap: shows the maze position (x, y) - no room, a room not visited (dimmed, or
// brighter beside a visited one), a visited room with its door marks, the current room blinking.
// The cell's sprite is the renderer; its children 0 to 3 mark a door on the right, left, up and down.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

class KOTRIL_DungeonMapUI : public Component {
public:
    static constexpr Color kVisited{0.7607843f, 0.5254902f, 0.11764706f, 1};
    static constexpr Color kNotVisited{0.5f, 0.3f, 0.3f, 0.5f};
    static constexpr Color kNextToVisited{0.5f, 0.5f, 0.5f, 1};
    static constexpr Color kBlinkA{0.7f, 0.7f, 0.7f, 1};
    static constexpr Color kBlinkB{1, 1, 1, 1};
    static constexpr float kRefresh = 0.05f;

    int x = 0;
    int y = 0;

    // Every activation starts the refresh again, blink included.
    void OnEnable() override;
    // One refresh; the routine runs it every 0.05 s.
    void Refresh();

private:
    static Routine __update(Ref<KOTRIL_DungeonMapUI> self);
    void ShowMark(int child, bool on) const;

    float _blinkTimer = 0;
    float _blinkPeriod = 1;
    bool _blinkForward = true;
    bool _missingLogged = false;
};
