/*
 * Shows the first built-in card and keeps giving it experience. Start splits the text into card
 * lines and launches ShowFirst, which builds the card after a second; until then View returns null
 * and Update does nothing.
 */
#include "core/player_cards.h"

#include <memory>
#include <sstream>

#include "cards/card_entity.h"
#include "cards/card_wrapper_entity.h"
#include "core/records/card_properties.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

// Eighteen fields in the order InitFromString reads them; the third is a text number and the final
// 1 marks the card as digital.
const char* const KOTRIL_PlayerCards::assets =
    "# id type name grender animal background attack defence exp multipliers max progress feeding usage\n"
    "@7@m@4001@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1\n"
    "@8@m@4002@w@dolphin@bg_water@10@11@1@1@1.2@1.5@18@18@0@0@0@1\n"
    "@9@m@4003@a@eagle@bg_air@13@7@1@1@1.2@1.5@21@14@0@0@0@1\n";

void KOTRIL_PlayerCards::Start() {
    _cards.clear();
    std::istringstream in(assets);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') _cards.push_back(line);
    StartRoutine(ShowFirst(Ref<KOTRIL_PlayerCards>(this)));
}

Routine KOTRIL_PlayerCards::ShowFirst(Ref<KOTRIL_PlayerCards> self) {
    co_await WaitForSeconds(1);
    // The component may have gone during the wait, and front() needs a non-empty list.
    if (!self || self->_cards.empty()) co_return;
    auto record = std::make_shared<KOTRIL_CardProperties>();
    record->InitFromString(self->_cards.front());
    if (GameObject* old = self->_card.Get()) Object::Destroy(old);
    GameObject* card = Instantiate(self->_cardTemplate, Vector3(0, 0, 0));
    if (!card) co_return;
    self->_card = Ref<GameObject>(card);
    auto* wrapper = card->GetComponent<KOTRIL_CardWrapperEntity>();
    if (!wrapper) wrapper = card->AddComponent<KOTRIL_CardWrapperEntity>();
    wrapper->Create(record);
    if (KOTRIL_CardEntity* view = self->View()) view->ExpShowProgressBar();
}

KOTRIL_CardEntity* KOTRIL_PlayerCards::View() const {
    GameObject* card = _card.Get();
    return card ? card->GetComponent<KOTRIL_CardEntity>() : nullptr;
}

void KOTRIL_PlayerCards::Update() {
    KOTRIL_CardEntity* view = View();
    // The timer stands still while experience is being added, so the next gain waits for the
    // current one to finish.
    if (!view || view->IsAddExperience()) return;
    _timerToExp -= Time::deltaTime;
    if (_timerToExp > 0) return;
    _timerToExp = Random::Range(0.5f, 1.0f);
    view->AddExperience(static_cast<float>(Random::Range(10, 30)));
}
