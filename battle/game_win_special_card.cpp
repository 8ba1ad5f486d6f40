#include "battle/game_win_special_card.h"

#include "cards/card_special_entity.h"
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

Template KOTRIL_GameWinSpecialCard::Popup() {
    return Template("WinSpecialCard", [](GameObject* parent) {
        GameObject* popup = GameObject::Create("WinSpecialCard", parent);
        auto* panel = GameObject::Create("Background", popup)->AddComponent<Sprite>();
        panel->SetSprite("match", "PrizePanel");
        panel->size = {9, 9};
        panel->SetColor({0, 0, 0, 0.55f});
        panel->showLabel = false;
        panel->sortingOrder = 99;
        GameObject::Create("Card", popup);
        auto* win = popup->AddComponent<KOTRIL_GameWinSpecialCard>();
        win->_templatesCard = Template("WinSpecialCardSource", [](GameObject* parent) {
            GameObject* card = KOTRIL_CardViewTemplates::Special().GetBuilder()(parent);
            card->transform.localScale = kRest;
            return card;
        });
        return popup;
    });
}

void KOTRIL_GameWinSpecialCard::OnEnable() {
    KOTRIL_ServerCallback::OnGameGetSpecialCard.Add(
        this, &KOTRIL_GameWinSpecialCard::HandleServer_OnGameGetSpecialCard);
    KOTRIL_ServerCallback::OnGameGetSpecialCardError.Add(
        this, &KOTRIL_GameWinSpecialCard::HandleServer_OnGameGetSpecialCardError);
}

void KOTRIL_GameWinSpecialCard::OnDisable() {
    KOTRIL_ServerCallback::OnGameGetSpecialCard.Remove(
        this, &KOTRIL_GameWinSpecialCard::HandleServer_OnGameGetSpecialCard);
    KOTRIL_ServerCallback::OnGameGetSpecialCardError.Remove(
        this, &KOTRIL_GameWinSpecialCard::HandleServer_OnGameGetSpecialCardError);
}

void KOTRIL_GameWinSpecialCard::Start() {
    KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance();
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    _pending = true;
    if (!server || !game) {
        HandleServer_OnGameGetSpecialCard(kFixedPrize);
        return;
    }
    const int id = game->IdPlayerLocal();
    if (id < 0) {
        // Nobody logged on: the request would not be sent, and the match must not wait for it.
        _pending = false;
        Log::Warning("Special card prize: no player logged on, no prize");
        _state = State::kDone;
        return;
    }
    server->Game_GetSpecialCard(std::to_string(id));
}

void KOTRIL_GameWinSpecialCard::HandleServer_OnGameGetSpecialCard(std::string args) {
    if (!_pending) {
        Log::Info("Special card prize not asked for here: ignored");
        return;
    }
    _pending = false;
    auto record = std::make_shared<KOTRIL_CardProperties>();
    if (record->InitFromString(args) < 0) {
        Log::Error("Special card prize line does not read: " + args);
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
        if (auto* view = card->GetComponent<KOTRIL_CardSpecialEntity>()) {
            view->Create(_properties, true);
            view->TurnToCover(CardRotation::Identity());
            view->SetPriority(100);
        }
        Util_AudioManager::Play("VinciCartaSpeciale", 0);
    }
    StartRoutine(__reveal());
}

void KOTRIL_GameWinSpecialCard::HandleServer_OnGameGetSpecialCardError(std::string error) {
    if (!_pending) return;
    _pending = false;
    Log::Error("Special card prize failed: " + error);
    _state = State::kDone;
}

Routine KOTRIL_GameWinSpecialCard::__reveal() {
    co_await WaitForSeconds(1);
    _state = State::kTurnCard;
    if (GameObject* card = _templateCard.Get()) {
        if (auto* view = card->GetComponent<KOTRIL_CardSpecialEntity>()) view->Turn(CardRotation::Identity());
        card->AddComponent<Util_TweenScale>()->Play({{kRest, kPulse, 0.5f, 0}, {kPulse, kRest, 0.5f, 0}});
    }
    co_await WaitForSeconds(1);
    _state = State::kDone;
}
