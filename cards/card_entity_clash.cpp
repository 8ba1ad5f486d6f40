// The clash of two cards: the rule that turns a lost clash into queued losses, the drain that takes them
// off point by point, the helper attack's hit, the hit popups and the clash effects.
#include <algorithm>

#include "cards/card_entity.h"
#include "foundation/audio_manager.h"
#include "foundation/popup.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// Time between two drained points, so a figure loses at most about 30 points a second.
constexpr float kDrainStep = 1.0f / 30.0f;
constexpr Color kRed{1, 0, 0, 1};

// Takes one point off a figure; below 0 the bonus pays for it.
void DrainOne(int& queued, int& current, int& bonus) {
    // With 3 queued, a figure of 1 and a bonus of 2, the calls give 0 and 2, then 0 and 1, then 0
    // and 0. Points queued beyond both are used up without effect.
    if (queued <= 0) return;
    --queued;
    --current;
    if (current < 0) {
        current = 0;
        bonus = std::max(0, bonus - 1);
    }
}

}  // namespace

// Also moves the home place that the return routines fly back to, so use it for lasting placement,
// not for a passing move.
void KOTRIL_CardEntity::SetPosition(Vector3 position) {
    _originalPosition = position;
    GetTransform().SetPosition(position);
}

void KOTRIL_CardEntity::SetRotation(CardRotation rotation) {
    _originalRotation = rotation;
    _localRotation = rotation;
}

// Works out the losses of this card only; the other card needs its own call. Nothing is taken off
// here: the losses are queued and UpdateDecrementAttackAndDefence drains them, so the figures that
// both calls read stay unchanged.
void KOTRIL_CardEntity::Hit(KOTRIL_CardEntity* card) {
    if (!card) return;
    _opponentCard = card;
    const int own = Power();
    const int opp = card->Power();
    const int attack = _currentAttack + _additionalAttack;
    const int defence = _currentDefence + _additionalDefence;
    // Against a stronger card everything is lost, base figures and bonuses together.
    if (opp > own) {
        _decrementAttack += attack;
        _decrementDefence += defence;
        return;
    }
    // A card without power loses only to a stronger one (no ratio to take).
    if (own == 0) return;
    // The loss is the opponent's share of this card's power. With 150 against 200 the ratio is
    // 0.75, so an attack of 80 loses 60 and a defence of 30 loses 22, the fraction being cut.
    // Equal positive powers give 1, so both cards lose everything.
    const float r = static_cast<float>(opp) / static_cast<float>(own);
    _decrementAttack += static_cast<int>(r * static_cast<float>(attack));
    _decrementDefence += static_cast<int>(r * static_cast<float>(defence));
}

// Meant to be called each frame. One call takes at most one point off each figure and drops the
// time left over, so at 10 frames per second only 10 points go in a second.
void KOTRIL_CardEntity::UpdateDecrementAttackAndDefence() {
    _timerDecrementAttackAndDefence += Time::deltaTime;
    if (_timerDecrementAttackAndDefence < kDrainStep) return;
    _timerDecrementAttackAndDefence = 0;
    DrainOne(_decrementAttack, _currentAttack, _additionalAttack);
    DrainOne(_decrementDefence, _currentDefence, _additionalDefence);
}

// Returns null when the template, the figure or the popup component is missing, so callers test
// the result before they set a text.
FX_Popup* KOTRIL_CardEntity::LossPopup(const Ref<TextMesh>& figure) {
    if (!_templatePopup || !figure) return nullptr;
    GameObject* o = Instantiate(_templatePopup, figure->GetGameObject()->Parent());
    if (!o) return nullptr;
    o->transform.SetLocalPosition({});
    o->transform.SetLocalScale({1, 1, 1});
    auto* popup = o->GetComponent<FX_Popup>();
    if (!popup) return nullptr;
    // A small random shift sideways keeps popups over the same figure from covering each other
    // exactly.
    popup->Position({Random::Range(-0.1f, 0.1f), 0, 0});
    popup->TextColor(kRed);
    return popup;
}

// The loss falls on this card; `card` only chooses whose figures carry the popups, with this card
// as the default.
void KOTRIL_CardEntity::RemovePower(KOTRIL_CardEntity* card, float perc, int attack) {
    KOTRIL_CardEntity* shown = card ? card : this;
    // At least one point: 12 at 0.05 gives 0.6, cut to 0 and raised to 1.
    const int dA = std::max(1, static_cast<int>(static_cast<float>(_currentAttack) * perc));
    const int dD = std::max(1, static_cast<int>(static_cast<float>(_currentDefence) * perc));
    // -1 is a marker for the percentage drain, so a plain change of -1 cannot be passed this way.
    // Other amounts apply at once, without the queue.
    if (attack != -1) {
        _currentAttack += attack;
        _currentDefence += attack;
        // A figure pushed below 0 is set to 1: 3 with a change of -5 gives -2 and then 1.
        if (_currentAttack < 0) _currentAttack = 1;
        if (_currentDefence < 0) _currentDefence = 1;
        // The change with its own sign: a black card's power is usually negative.
        for (const auto* figure : {&shown->_objectAttackValue, &shown->_objectDefenceValue})
            if (FX_Popup* popup = LossPopup(*figure)) popup->Text(SignedText(attack));
        return;
    }
    if (FX_Popup* popup = LossPopup(shown->_objectAttackValue)) popup->SubPoint(dA);
    if (FX_Popup* popup = LossPopup(shown->_objectDefenceValue)) popup->SubPoint(dD);
    // Assigned, not added as in Hit, so this drain replaces one still waiting. The popups show the
    // full amount at once while the figures count down to it.
    _decrementAttack = dA;
    _decrementDefence = dD;
}

// Display only: no figure or queue changes here. The numbers are 5 to 10% of this card's own
// figures without bonuses, shown over the opponent's.
void KOTRIL_CardEntity::OnAttackDone() {
    const float ra = Random::Range(0.05f, 0.1f);
    const float rd = Random::Range(0.05f, 0.1f);
    if (KOTRIL_CardEntity* opponent = _opponentCard.Get()) {
        const int a = static_cast<int>(ra * static_cast<float>(_currentAttack));
        const int d = static_cast<int>(rd * static_cast<float>(_currentDefence));
        // Figures below 10 give less than one point, cut to 0, and then no popup is made.
        if (a > 0)
            if (FX_Popup* popup = LossPopup(opponent->_objectAttackValue)) popup->SubPoint(a);
        if (d > 0)
            if (FX_Popup* popup = LossPopup(opponent->_objectDefenceValue)) popup->SubPoint(d);
    }
    AddCollisionFX();
}

void KOTRIL_CardEntity::AddCollisionFX() {
    if (_templatesAttackFx.empty()) return;
    // The last template is drawn only when it is the only one.
    const int count = static_cast<int>(_templatesAttackFx.size());
    const Template& fx = _templatesAttackFx[static_cast<std::size_t>(Random::Range(0, count - 1))];
    Util_AudioManager::Play(Random::Range(0, 100) >= 51 ? "CartaAttacco_Random1" : "CartaAttacco_Random2", 0);

    // The side of the owner picks the locator. Without one the effects start at the card's own
    // position and get no parent.
    GameObject* locator = (_owner == CardOwner::kCPU ? _objectLocAttackFxOpponent : _objectLocAttackFx).Get();
    const Vector3 at = locator ? locator->transform.Position() : GetTransform().Position();
    Drawable* cover = CardPartRenderer(_objectCover.Get());
    auto make = [&](const Template& t, Vector3 position) {
        if (!t) return;
        GameObject* effect = Instantiate(t, locator);
        if (!effect) return;
        // Gives the effect the cover's drawing order, so it is drawn at the level of this card;
        // effects without a plain sprite renderer keep their own.
        if (cover)
            if (auto* plain = effect->GetComponent<SpriteRenderer>())
                plain->sortingOrder = cover->sortingOrder;
        effect->transform.SetPosition(position);
    };
    // The main effect lands up to one unit left or right of the locator, so repeated bursts spread
    // out.
    make(fx, at + Vector3{Random::Range(-1.f, 1.f), 0, 0});
    const int particles = Random::Range(0, 3);
    for (int i = 0; i < particles; ++i)
        make(_templateLittleParticle, {at.x + Random::Range(-1.f, 1.f), 0, at.z});
}
