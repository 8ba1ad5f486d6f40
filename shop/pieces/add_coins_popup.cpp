/*
 * Pays out coins behind a floating "+N" label. Play builds the label under the popup, and the
 * label's cue scales it up and then finds the popup through its parent to call MoveToGui. That
 * starts RiseAndCredit, which credits the coin counter shortly after the rise begins, waits for
 * the rise to end, raises OnFinished and clears up. Play must come first, since the rise works on
 * the sprite, text and amount that Play stored.
 */
#include "shop/pieces/add_coins_popup.h"

#include <cmath>
#include <string>

#include "core/gui.h"
#include "core/model/game_properties.h"
#include "foundation/tween_alpha.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/toolkit/position_tween.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

// A negative config means the caller's own value counts. Configs 0, 6 to 9 and above 14 give no
// amount, so OnEnable plays nothing. The literals beside the properties apply only while no game
// properties exist.
std::optional<int> KOTRIL_AddCoinsPopup::AutoPlayAmount(int config, int autoPlayValue) {
    if (config < 0) return autoPlayValue;
    auto props = KOTRIL_GameProperties::Instance();
    switch (config) {
        case 1:
            return props ? props->DAILY_REWARD_1() : 20;
        case 2:
            return props ? props->DAILY_REWARD_2() : 20;
        case 3:
            return props ? props->DAILY_REWARD_3() : 40;
        case 4:
            return props ? props->DAILY_REWARD_4() : 100;
        case 5:
            return props ? props->DAILY_REWARD_5() : 200;
        case 10:
            return 500;
        case 11:
            return 1500;
        case 12:
            return 3000;
        case 13:
            return 10000;
        case 14:
            return props ? props->IAP_VIDEO() : 200;
        default:
            return std::nullopt;
    }
}

void KOTRIL_AddCoinsPopup::OnEnable() {
    if (!_autoPlay) return;
    if (auto amount = AutoPlayAmount(_autoPlayValueFromConfig, _autoPlayValue)) Play(*amount);
}

// Drops the fraction towards zero, so 19.9 coins show and credit 19.
void KOTRIL_AddCoinsPopup::Play(float coins) {
    Play(static_cast<int>(std::trunc(coins)));
}

void KOTRIL_AddCoinsPopup::Play(int coins) {
    GameObject* label = Instantiate(_labelTemplate, GetGameObject());
    if (!label) return;
    // The search includes inactive objects, as the template may keep its sprite switched off; it
    // is activated below.
    _sprite = label->GetComponentInChildren<Sprite>(true);
    GameObject* spriteObject = _sprite ? _sprite->GetGameObject() : label;
    spriteObject->SetActive(true);
    _text = spriteObject->GetComponentInChildren<TextMesh>(true);
    _coins = coins;
    if (_text) _text->text = "+" + std::to_string(_coins);
}

void KOTRIL_AddCoinsPopup::MoveToGui() {
    if (_rising) return;  // a second cue would credit twice
    _rising = true;
    StartRoutine(RiseAndCredit());
}

Routine KOTRIL_AddCoinsPopup::RiseAndCredit() {
    co_await WaitForSeconds(1.0f);
    // Held as a Ref so that a label destroyed during the waits reads as null.
    Ref<GameObject> label(_sprite ? _sprite->GetGameObject() : nullptr);
    if (!_text && _sprite) _text = _sprite->GetGameObject()->GetComponentInChildren<TextMesh>(true);
    if (_text) _text->text = "+" + std::to_string(_coins);

    if (label) {
        if (auto* fade = label->GetComponent<Util_TweenAlpha>()) {
            const auto steps = fade->_nodes;
            fade->Play(steps);
        } else {
            fade = label->AddComponent<Util_TweenAlpha>();
            fade->_children = true;
            fade->Play({Util_TweenAlpha::Node{1, 0, 2, 0, false}});
        }
    }
    // Taken before the tween starts, so a popup without text still lasts the same time as one with
    // it.
    const float riseEnds = Time::time + 2.0f;
    if (_text) {
        const Vector3 p = _text->GetTransform().Position();
        _tween = PositionTween::MoveTo(_text->GetGameObject(), {p.x, p.y + 1, 0}, 2.0f, Ease::kSineIn);
    }
    // The credit comes 0.3 seconds into the two-second rise, so the counter moves while the label
    // is still visible.
    co_await WaitForSeconds(0.3f);
    if (KOTRIL_Gui* gui = KOTRIL_Gui::Instance()) {
        if (_alreadyCredited)
            gui->CountUp(_coins);
        else
            gui->AddCoins(_coins);
    }

    // The rise ends the routine; without a text the same two seconds pass.
    auto risen = [this, riseEnds] { return !_tween && Time::time >= riseEnds - 1e-3f; };
    // Both the tween must be gone and the time be up. The millisecond of slack accepts 11.999 for
    // an end at 12.0, so rounding does not cost another frame.
    co_await WaitUntil(risen);

    // Cleared before the listeners run, so a popup that is kept can rise again.
    _rising = false;
    // A listener may destroy this popup. After the event only locals are touched until self is
    // checked.
    Ref<KOTRIL_AddCoinsPopup> self(this);
    OnFinished.Invoke();
    if (label) Object::Destroy(label.Get());
    if (!self) co_return;
    if (_autoDestroy)
        Object::Destroy(GetGameObject());
    else
        GetGameObject()->SetActive(false);
}

void KOTRIL_AddCoinsPopupCue::Start() {
    StartRoutine(Up());
}

Routine KOTRIL_AddCoinsPopupCue::Up() {
    float t = 0;
    while (t < 1) {
        // A zero or negative duration jumps straight to full size instead of dividing by it.
        // Otherwise the scale runs from 0.2 to 1: halfway, at t = 0.5, it is 0.6.
        t = _upSeconds > 0 ? std::min(1.0f, t + Time::deltaTime / _upSeconds) : 1.0f;
        const float s = 0.2f + 0.8f * t;
        GetTransform().SetLocalScale({s, s, 1});
        // Leaves before the wait, so the rise is asked for in the same frame the label reaches
        // full size.
        if (t >= 1) break;
        co_await EndOfFrame();
    }
    if (auto* popup = GetGameObject()->GetComponentInParent<KOTRIL_AddCoinsPopup>()) popup->MoveToGui();
}

Template KOTRIL_AddCoinsPopup::PopupTemplate() {
    return Template("AddCoinsPopup", [](GameObject* parent) {
        auto* root = GameObject::Create("AddCoinsPopup", parent);
        auto* popup = root->AddComponent<KOTRIL_AddCoinsPopup>();
        popup->_labelTemplate = Template("Label", [](GameObject* p) {
            auto* label = GameObject::Create("Label", p);
            label->transform.SetLocalPosition({0, 0.5f, 0});
            auto* sprite = label->AddComponent<Sprite>();
            sprite->SetSprite("ui", "CoinsLabel");
            sprite->size = {2.2f, 0.9f};
            sprite->sortingLayerName = "FormMessageBox";
            sprite->sortingOrder = 108;
            sprite->showLabel = false;
            auto* text = GameObject::Create("Text", label)->AddComponent<TextMesh>();
            text->characterSize = 0.6f;
            text->sortingLayerName = "FormMessageBox";
            text->sortingOrder = 109;
            label->AddComponent<KOTRIL_AddCoinsPopupCue>();
            return label;
        });
        return root;
    });
}
