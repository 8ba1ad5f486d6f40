#pragma once
// The clash animation of a card in a match: its face ("skin") lunges toward the middle of the table a
// few times, raising an event at the far end of each lunge.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

class KOTRIL_CardAnimations : public Component {
public:
    enum class State {
        kAnimationIdle = 0,
        kAnimationAttack = 1,
        kAnimationAttackOn = 2,
        kAnimationAttackOff = 3,
        kAnimationDone = 4,
    };
    using DelegateAttakDone = Event<>;
    using DelegateAttakOpen = Event<>;
    using DelegateAttakEnd = Event<>;

    Ref<GameObject> _skin;
    int _attackSeq = 5;
    DelegateAttakDone OnAttackDone;
    DelegateAttakOpen OnAttackOpen;
    DelegateAttakEnd OnAttackEnd;

    // Plays nSeq - 1 lunges (the count is spent at the start of each). A second call while one runs runs
    // a second animation beside it.
    void Attack(int nSeq);
    bool InAction() const { return _inAction; }
    bool IsDone() const { return _state == State::kAnimationDone; }
    State GetState() const { return _state; }

    void OnEnable() override;

private:
    Routine __attack();
    void PlaceSkin(Vector3 world);

    State _state = State::kAnimationIdle;
    bool _inAction = false;
};
