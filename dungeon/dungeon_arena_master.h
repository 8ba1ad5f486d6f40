#pragma once
// One master's slot in the arena: a press on the frame the touch goes down, cast through the slot,
// counts only when it meets the slot's active figure.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

class KOTRIL_DungeonArenaMaster : public Component {
public:
    enum class State { kIdle = 0, kWaitClick = 1 };

    Event<> _OnPressed;
    Ref<GameObject> _master;  // the slot's second child, the figure
    State _status = State::kIdle;

    void Enable(bool enable) { _enable = enable; }
    bool IsEnabled() const { return _enable; }

protected:
    void Start() override;
    void Update() override;

private:
    bool _enable = true;
};
