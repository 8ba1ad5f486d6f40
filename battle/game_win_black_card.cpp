#include "battle/game_win_black_card.h"

#include "cards/card_black_entity.h"
#include "cards/card_view_templates.h"
#include "core/game_data.h"
#include "foundation/audio_manager.h"
#include "foundation/tween_scale.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/toolkit/sprite.h"
#include "server/server_callback.h"
#include "server/server_control.h"

namespace {

const Vector3 kRest{0.5f, 0.5f, 0.5f};
const Vector3 kPulse{0.55f, 0.55f, 0.55f};

}  // namespace

Template KOTRIL_GameWinBlackCard::Popup() {
    return Template("WinBlackCard", [](GameObject* parent) {
        GameObject* popup = GameObject::Create("WinBlackCard", parent);
        auto* panel = GameObject::Create("Background", popup)->AddComponent<Sprite>();
        panel->SetSprite("match", "PrizePanel");
        panel->size = {9, 9};
        panel->SetColor({0, 0, 0, 0.55f});
        panel->showLabel = false;
        panel->sortingOrder = 99;
        GameObject::Create("Card", popup);
        auto* win = popup->AddComponent<KOTRIL_GameWinBlackCard>();
        win->_templatesCard = Template("WinBlackCardSource", [](GameObject* parent) {
            GameObject* card = KOTRIL_CardViewTemplates::Black().GetBuilder()(parent);
            card->transform.localScale = kRest;
            return card;
        });
        return popup;
    });
}

void KOTRIL_GameWinBlackCard::OnEnable() {
    KOTRIL_ServerCallback::OnGameGetBlackCard.Add(this,
                                                  &KOTRIL_GameWinBlackCard::HandleServer_OnGameGetBlackCard);
    KOTRIL_ServerCallback::OnGameGetBlackCardError.Add(
        this, &KOTRIL_GameWinBlackCard::HandleServer_OnGameGetBlackCardError);
}

void KOTRIL_GameWinBlackCard::OnDisable() {
    KOTRIL_ServerCallback::OnGameGetBlackCard.Remove(
        this, &KOTRIL_GameWinBlackCard::HandleServer_OnGameGetBlackCard);
    KOTRIL_ServerCallback::OnGameGetBlackCardError.Remove(
        this, &KOTRIL_GameWinBlackCard::HandleServer_OnGameGetBlackCardError);
}

void KOTRIL_GameWinBlackCard::Start() {
    KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance();
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    if (!server || !game) return;  // nothing to ask, nothing to show
    _pending = true;
    const int id = game->IdPlayerLocal();
    if (id < 0) {
        // Nobody logged on: the request would not be sent, and the match must not wait for it.
        _pending = false;
        Log::Warning("Black card prize: no player logged on, no prize");
        _state = State::kDone;
        return;
    }
    server->Game_GetBlackCard(std::to_string(id));
}

void KOTRIL_GameWinBlackCard::HandleServer_OnGameGetBlackCard(std::string args) {
    if (!_pending) {
        Log::Info("Black card prize not asked for here: ignored");
        return;
    }
    _pending = false;
    auto record = std::make_shared<KOTRIL_CardProperties>();
    if (record->InitFromString(args) < 0) {
        Log::Error("Black card prize line does not read: " + args);
        _state = State::kDone;
        return;
    }
    _properties = record;

    GameObject* slot = GetGameObject()->Find("Card");
    GameObject* card = _templatesCard ? Instantiate(_templatesCard, slot ? slot : GetGameObject()) : nullptr;
    _templateCard = card;
    if (card) {
        card->transform.SetPosition(Vector3::Zero());
        card->transform.localPosition = Vector3::Zero();
        card->SetActive(true);
        if (auto* view = card->GetComponent<KOTRIL_CardBlackEntity>()) {
            view->Create(_properties, true);
            view->TurnToCover(CardRotation::Identity());
            view->SetPriority(100);
        }
        Util_AudioManager::Play("VinciCartaSpeciale", 0);
    }
    StartRoutine(__reveal());
}

void KOTRIL_GameWinBlackCard::HandleServer_OnGameGetBlackCardError(std::string error) {
    if (!_pending) return;
    _pending = false;
    Log::Error("Black card prize failed: " + error);
    _state = State::kDone;
}

Routine KOTRIL_GameWinBlackCard::__reveal() {
    co_await WaitForSeconds(2);
    _state = State::kTurnCard;
    if (GameObject* card = _templateCard.Get()) {
        if (auto* view = card->GetComponent<KOTRIL_CardBlackEntity>()) view->Turn(CardRotation::Identity());
        card->AddComponent<Util_TweenScale>()->Play({{kRest, kPulse, 0.5f, 0}, {kPulse, kRest, 0.5f, 0}});
    }
    co_await WaitForSeconds(2);
    _state = State::kDone;
}
