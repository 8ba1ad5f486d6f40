/*
 * Takes a prize popup from its request to the end of the reveal. Start calls Request, which gets a
 * card line from the server or from OfflinePrize; Prize claims that answer, parses it and passes
 * the record to ShowCard, which places the card and starts __reveal. _pending lets one answer
 * through per request. A missing player, an unreadable line and a server error also set kDone, so
 * whoever polls IsDone can move on.
 */
#include "battle/pieces/game_win_prize_card.h"

#include "cards/card_entity.h"
#include "core/model/game_data.h"
#include "foundation/audio_manager.h"
#include "foundation/tween_scale.h"
#include "platform/engine/log.h"
#include "platform/toolkit/sprite.h"
#include "server/server_control.h"

namespace {

const Vector3 kRest{0.5f, 0.5f, 0.5f};
const Vector3 kPulse{0.55f, 0.55f, 0.55f};

}  // namespace

GameObject* KOTRIL_GameWinPrizeCard::BuildPanel(const char* name, GameObject* parent) {
    GameObject* popup = GameObject::Create(name, parent);
    auto* panel = GameObject::Create("Background", popup)->AddComponent<Sprite>();
    panel->SetSprite("match", "PrizePanel");
    panel->size = {9, 9};
    panel->SetColor({0, 0, 0, 0.55f});
    panel->showLabel = false;
    // One below ShowCard's default priority of 100, so the card is drawn in front of the panel.
    panel->sortingOrder = 99;
    // ShowCard finds this child by its name; without it the card would hang directly under the
    // popup.
    GameObject::Create("Card", popup);
    return popup;
}

Template KOTRIL_GameWinPrizeCard::HalfSize(std::string name, Template card) {
    // The template is captured by value because the builder runs after HalfSize has returned. The
    // scale set here is the one the pulse starts from and returns to.
    return Template(std::move(name), [card](GameObject* parent) {
        GameObject* object = card.GetBuilder()(parent);
        object->transform.SetLocalScale(kRest);
        return object;
    });
}

void KOTRIL_GameWinPrizeCard::Start() {
    Request();
}

void KOTRIL_GameWinPrizeCard::Request() {
    KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance();
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    if (!server || !game) {
        const std::string offline = OfflinePrize();
        if (offline.empty()) return;  // nothing to ask, nothing to show
        // Needed before Prize, whose Claim would otherwise refuse the popup's own offline line.
        _pending = true;
        Prize(offline);
        return;
    }
    const int id = game->IdPlayerLocal();
    if (id < 0) {
        // Nobody logged on: the request would not be sent, and the match must not wait for it.
        Log::Warning(std::string(_scheme.what) + ": no player logged on, no prize");
        _state = State::kDone;
        return;
    }
    // Set before Ask, so an answer that arrives during the call is accepted.
    _pending = true;
    Ask(server, id);
}

bool KOTRIL_GameWinPrizeCard::Claim() {
    if (!_pending) {
        Log::Info(std::string(_scheme.what) + " not asked for here: ignored");
        return false;
    }
    _pending = false;
    return true;
}

void KOTRIL_GameWinPrizeCard::Prize(const std::string& args) {
    if (!Claim()) return;
    auto record = std::make_shared<KOTRIL_CardProperties>();
    if (record->InitFromString(args) < 0) {
        Log::Error(std::string(_scheme.what) + " line does not read: " + args);
        _state = State::kDone;
        return;
    }
    ShowCard(_templatesCard, std::move(record));
}

GameObject* KOTRIL_GameWinPrizeCard::ShowCard(const Template& source,
                                              std::shared_ptr<KOTRIL_CardProperties> record, int priority,
                                              std::function<void(KOTRIL_CardEntity&)> dress) {
    _properties = std::move(record);
    GameObject* slot = GetGameObject()->Find("Card");
    GameObject* card = source ? Instantiate(source, slot ? slot : GetGameObject()) : nullptr;
    _templateCard = card;
    if (card) {
        card->transform.SetPosition(Vector3::Zero());
        card->transform.SetLocalPosition(Vector3::Zero());
        card->SetActive(true);
        if (KOTRIL_CardEntity* view = View(card)) {
            // Captures copies, since the view may finish its build after ShowCard has returned.
            auto apply = [priority, dress](KOTRIL_CardEntity* built) {
                built->SetPriority(priority);
                if (dress) dress(*built);
            };
            // Added before Create, so a build that ends within that call is not missed.
            view->onLoaded.Add(card, &_templatesCard, apply);
            view->Create(_properties, true);
            view->TurnToCover(CardRotation::Identity());
            apply(view);
        }
        Util_AudioManager::Play("VinciCartaSpeciale", 0);
    }
    // Started even when no card was made, so the popup still runs through its waits and reaches
    // kDone.
    StartRoutine(__reveal(Ref<KOTRIL_GameWinPrizeCard>(this), Ref<GameObject>(card)));
    return card;
}

void KOTRIL_GameWinPrizeCard::PrizeError(const std::string& error) {
    if (!_pending) return;
    _pending = false;
    Log::Error(std::string(_scheme.what) + " failed: " + error);
    _state = State::kDone;
}

// Static and holding Refs because the popup or the card may be destroyed during a wait; each is
// tested again after resuming. With a wait of 2 seconds the card turns after 2 and the state is
// kDone after 4.
Routine KOTRIL_GameWinPrizeCard::__reveal(Ref<KOTRIL_GameWinPrizeCard> self, Ref<GameObject> card) {
    co_await WaitForSeconds(self->_scheme.wait);
    if (!self) co_return;
    self->_state = State::kTurnCard;
    if (card) {
        if (KOTRIL_CardEntity* view = self->View(card.Get())) view->Turn(CardRotation::Identity());
        card->AddComponent<Util_TweenScale>()->Play({{kRest, kPulse, 0.5f, 0}, {kPulse, kRest, 0.5f, 0}});
    }
    co_await WaitForSeconds(self->_scheme.wait);
    if (self) self->_state = State::kDone;
}
