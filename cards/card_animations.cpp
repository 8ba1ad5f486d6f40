#include "cards/card_animations.h"

#include "platform/engine/log.h"
#include "platform/engine/time.h"

void KOTRIL_CardAnimations::OnEnable() {
    _skin = Find("skin");
}

void KOTRIL_CardAnimations::Attack(int nSeq) {
    _attackSeq = nSeq;
    StartRoutine(__attack());
}

void KOTRIL_CardAnimations::PlaceSkin(Vector3 world) {
    if (GameObject* skin = _skin.Get()) skin->transform.SetPosition(world);
}

Routine KOTRIL_CardAnimations::__attack() {
    if (!_skin) _skin = Find("skin");
    if (!_skin) Log::Warning("KOTRIL_CardAnimations: no skin under " + GetGameObject()->Path());
    int count = _attackSeq;
    const Vector3 p1 = _skin ? _skin->transform.Position() : GetTransform().Position();
    // Toward the middle of the table: down for a card in the upper half (or on the line), up otherwise.
    const float towardMiddle = GetTransform().Position().y >= 0 ? -0.1f : 0.1f;
    const Vector3 p2 = p1 + Vector3(0, towardMiddle, 0);
    _state = State::kAnimationAttack;
    _inAction = true;
    const float speed = 10;
    float life = 0;
    OnAttackOpen.Raise();
    // Without a count it ends at once; else every later step, one a frame, first tests the count, so the
    // step that uses the last count is followed by one more.
    if (count > 0)
        for (;;) {
            co_await EndOfFrame();
            if (count <= 0) break;
            switch (_state) {
                case State::kAnimationAttack:
                    --count;
                    _state = State::kAnimationAttackOn;
                    break;
                case State::kAnimationAttackOn:
                    life += speed * Time::deltaTime;
                    if (life > 1) {
                        life = 1;
                        _state = State::kAnimationAttackOff;
                        OnAttackDone.Raise();
                    } else {
                        PlaceSkin(Vector3::LerpUnclamped(p1, p2, life));
                    }
                    break;
                case State::kAnimationAttackOff:
                    life -= speed * Time::deltaTime;
                    if (life < 0) {
                        life = 0;
                        _state = State::kAnimationAttack;
                    } else {
                        PlaceSkin(Vector3::LerpUnclamped(p1, p2, life));
                    }
                    break;
                default:
                    break;
            }
        }
    // The frames that pass an end of the lunge do not move the face; put it back where it began so the
    // next animation starts from the same place.
    PlaceSkin(p1);
    OnAttackEnd.Raise();
    _state = State::kAnimationDone;
    _inAction = false;
}
