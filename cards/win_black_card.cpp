/*
 * Runs the black-card prize as two timed routines that share _state, _pending and the card on
 * show. Enabling the popup starts __give, which sends the request and later closes everything,
 * whatever has arrived by then. The server's answer, or the built-in line when there is no server,
 * goes through ShowPrize, which updates the deck, builds the card and starts __show for the turn
 * and the pulse. CloseCard clears the card references, and __show tests them before it touches the
 * card.
 */
#include "cards/win_black_card.h"

#include "cards/card_black_entity.h"
#include "cards/card_black_templates.h"
#include "core/model/game_data.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "foundation/tween_scale.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/render/drawable.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_callback.h"
#include "server/server_control.h"

namespace {

constexpr int kTextBarFull = 30221;
constexpr int kTextWon = 20052;

Template Spotlight() {
    return Template("BlackCardSpot", [](GameObject* parent) {
        GameObject* spot = GameObject::Create("Spot", parent);
        auto* s = spot->AddComponent<Sprite>();
        s->SetSprite("cards", "Spotlight");
        s->size = {5, 5};
        s->SetColor({1, 1, 0.8f, 0.35f});
        s->showLabel = false;
        // Stays below the 100 that ShowPrize passes to the card and the 120 of the captions.
        s->sortingOrder = 98;
        return spot;
    });
}

TextMesh* Caption(GameObject* parent, const char* name, Vector3 at, Color color) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform.SetLocalPosition(at);
    auto* t = o->AddComponent<TextMesh>();
    t->characterSize = 0.9f;
    t->SetColor(color);
    t->sortingOrder = 120;
    return t;
}

}  // namespace

KOTRIL_WinBlackCard* KOTRIL_WinBlackCard::Build(GameObject* parent) {
    GameObject* popup = GameObject::Create("WinBlackCard", parent);
    GameObject::Create("Card", popup)->transform.SetLocalPosition({0, -0.5f, 0});
    auto* win = popup->AddComponent<KOTRIL_WinBlackCard>();
    // The shadow is a second caption shifted by 0.06 in x and -0.06 in y, so Text has to set both.
    win->_textShadow = Caption(popup, "TextShadow", {0.06f, 5.44f, 0}, {0, 0, 0, 0.6f});
    win->_text = Caption(popup, "Text", {0, 5.5f, 0}, Color::White());
    win->_spot = Spotlight();
    // The prize card at the size its pulse starts from.
    win->_templateCardSource = Template("WinBlackCardSource", [](GameObject* parent) {
        GameObject* card = KOTRIL_CardBlackTemplates::Black().GetBuilder()(parent);
        card->transform.SetLocalScale({0.5f, 0.5f, 0.5f});
        return card;
    });
    popup->SetActive(false);
    return win;
}

void KOTRIL_WinBlackCard::Text(const std::string& value) {
    if (_text) _text->SetText(value);
    if (_textShadow) _textShadow->SetText(value);
}

void KOTRIL_WinBlackCard::Start() {
    if (_text) _text->SetText(Util_Texts::getText(kTextBarFull));
}

// Each opening subscribes, resets the state and starts a new sequence, so one popup serves many
// prizes. OnDisable takes the subscription off again.
void KOTRIL_WinBlackCard::OnEnable() {
    KOTRIL_ServerCallback::OnGameGetBlackCard.Add(this, &KOTRIL_WinBlackCard::HandleGetBlackCard);
    _state = State::kWaiting;
    StartRoutine(__give());
}

void KOTRIL_WinBlackCard::OnDisable() {
    KOTRIL_ServerCallback::OnGameGetBlackCard.Remove(this, &KOTRIL_WinBlackCard::HandleGetBlackCard);
    _pending = false;
}

// Counted from opening: the won caption at second 2, the request at second 3, the close at second
// 7. The close does not wait for the answer.
Routine KOTRIL_WinBlackCard::__give() {
    co_await WaitForSeconds(2);
    Text(Util_Texts::getText(kTextWon));
    co_await WaitForSeconds(1);
    KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance();
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    if (server && game) {
        // Set before the call, so that an answer arriving while the call still runs would be
        // accepted too.
        _pending = true;
        server->Game_GetBlackCard(std::to_string(game->Player()->GetID()));
    } else {
        // The built-in line takes the same path as a server answer, so deck and display are
        // handled alike.
        ShowPrize(kOfflinePrize);
    }
    co_await WaitForSeconds(2);
    co_await WaitForSeconds(2);
    // A late answer is on the server and comes with the next deck load.
    _pending = false;
    // Listeners run before the card is closed and the popup deactivated, so they can still read
    // the prize on show.
    _finishedEvent.Invoke();
    CloseCard();
    GetGameObject()->SetActive(false);
}

void KOTRIL_WinBlackCard::HandleGetBlackCard(std::string args) {
    if (!_pending) {
        Log::Info("Black card prize for another screen ignored");
        return;
    }
    // Cleared first, so a second answer to the same request is ignored.
    _pending = false;
    ShowPrize(args);
}

void KOTRIL_WinBlackCard::ShowPrize(const std::string& line) {
    auto record = std::make_shared<KOTRIL_CardProperties>();
    // A line that does not parse leaves through here before the deck or the card on show has been
    // touched.
    if (record->InitFromString(line) < 0) {
        Log::Error("Black card prize line does not read: " + line);
        return;
    }
    // Offline the dispatcher has already put the card in the deck; a card is never added twice.
    if (KOTRIL_GameData* game = KOTRIL_GameData::Instance()) {
        KOTRIL_Deck& deck = game->Player()->Deck();
        if (!deck.GetCardByID(record->ID())) deck.AddCardFromString(line);
    }
    _properties = record;

    CloseCard();  // the card of an earlier prize goes with it
    GameObject* slot = GetGameObject()->Find("Card");
    // Without a "Card" child the popup itself becomes the parent.
    GameObject* card =
        _templateCardSource ? Instantiate(_templateCardSource, slot ? slot : GetGameObject()) : nullptr;
    _templateCard = card;
    if (card) {
        card->transform.SetPosition(Vector3::Zero());
        card->transform.SetLocalPosition(Vector3::Zero());
        card->SetActive(true);
        if (!_forceLayer.empty())
            for (Drawable* d : card->GetComponentsInChildren<Drawable>(true))
                d->sortingLayerName = _forceLayer;
        if (auto* view = card->GetComponent<KOTRIL_CardBlackEntity>()) {
            view->Create(_properties, true);
            view->TurnToCover(CardRotation::Identity());
            view->SetPriority(100);
            _currentBlackCard = view;
        }
        // As a child of the card the spotlight is destroyed with it. Its scale of 2 cancels the
        // card's 0.5, so it shows at its full 5 by 5 in the popup's units.
        if (GameObject* spot = _spot ? Instantiate(_spot, card) : nullptr) {
            spot->transform.SetPosition(Vector3::Zero());
            spot->transform.SetLocalPosition(Vector3::Zero());
            spot->transform.SetLocalScale({2, 2, 1});
            spot->SetActive(true);
        }
        Util_AudioManager::Play("VinciCartaSpeciale", 0);
    }
    // Started even when no card could be built, so the state still moves on.
    StartRoutine(__show());
}

// Times count from the moment the prize is shown. Offline that is second 3 of the popup, so the
// card turns at second 5 and the pulse ends at second 6, one second before the popup closes.
Routine KOTRIL_WinBlackCard::__show() {
    co_await WaitForSeconds(2);
    // A late prize can be closed during the wait above, so the view here and the card object below
    // are tested again.
    if (_currentBlackCard) _currentBlackCard->Turn(CardRotation::Identity());
    _state = State::kTurnCard;
    if (GameObject* card = _templateCard.Get()) {
        auto* tween = card->AddComponent<Util_TweenScale>();
        // The pulse starts and ends at the template's own scale of 0.5, so the card does not jump
        // at either end.
        const Vector3 rest{0.5f, 0.5f, 0.5f}, big{0.55f, 0.55f, 0.55f};
        tween->Play({{rest, big, 0.5f, 0}, {big, rest, 0.5f, 0}});
    }
    co_await WaitForSeconds(4);
    _state = State::kDone;
}

// With no card on show this only clears the references, so it can be called at any point of the
// sequence.
void KOTRIL_WinBlackCard::CloseCard() {
    if (GameObject* card = _templateCard.Get()) Object::Destroy(card);
    _templateCard.Reset();
    _currentBlackCard.Reset();
}
