// Special cards and helper attacks of a round: the player's states 40 to 47, the opponent's 68 to 75.
// Special cards are never used up; helpers are the neighbours of the round's card of the same category.
#include <cmath>

#include "battle/game_arcade.h"
#include "cards/card_special_entity.h"
#include "cards/card_wrapper_entity.h"
#include "core/records/card_properties.h"
#include "core/tutorial.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/text_mesh.h"

namespace {

using S = KOTRIL_GameArcade::State;
using T = KOTRIL_CardProperties::AAcard_Type;
using Result = KOTRIL_CardEntity::Result;

// Runs the special-card and helper phases of a round as a state machine that is stepped repeatedly
// and polls running actions instead of blocking. StepSpecials and StepHelpers serve both sides:
// the cases are written with the player's states, and SideState turns each into the state of the
// side in play. Each suiting special moves in, applies its effect and returns before the next is
// chosen; then the helpers attack one by one. The player's side hands over to the opponent's black
// cards, the opponent's side to the main attack. Both sides share the same work lists, current
// cards and countdown, so their phases must not overlap.
constexpr int kTextTutorialSpecial = 3070;

KOTRIL_CardWrapperEntity* Wrapper(const Ref<GameObject>& card) {
    return card ? card->GetComponent<KOTRIL_CardWrapperEntity>() : nullptr;
}
KOTRIL_CardEntity* View(const Ref<GameObject>& card) {
    return card ? card->GetComponent<KOTRIL_CardEntity>() : nullptr;
}
KOTRIL_CardSpecialEntity* SpecialView(const Ref<GameObject>& card) {
    return card ? card->GetComponent<KOTRIL_CardSpecialEntity>() : nullptr;
}
// The wrapper's answer decides when there is one; the view is asked only without it. An empty card
// counts as idle, so a waiting state moves on instead of hanging.
bool Busy(const Ref<GameObject>& card) {
    if (KOTRIL_CardWrapperEntity* w = Wrapper(card)) return w->IsAction();
    KOTRIL_CardEntity* v = View(card);
    return v && v->IsAction();
}
// Falls back to the card's own position without a view, and to zero without a card.
Vector3 PowerPosition(const Ref<GameObject>& card) {
    if (KOTRIL_CardEntity* v = View(card)) return v->GetPositionPower();
    return card ? card->transform.Position() : Vector3::Zero();
}
// A turn in the card's plane, degrees about the z axis.
CardRotation AboutZ(float degrees) {
    // Half the angle again: 15 degrees gives 7.5, so about 0.131 for z and 0.991 for w.
    const float half = degrees * Mathf::kDeg2Rad * 0.5f;
    return {0, 0, std::sin(half), std::cos(half)};
}
bool RunDown(float& countdown) {
    // Answers true in the same call that uses up the time: 0.05 at 0.02 a frame goes 0.03, 0.01,
    // -0.01 and is done on the third call. A countdown already at zero is done at once.
    if (countdown > 0) countdown -= Time::deltaTime;
    return countdown <= 0;
}

}  // namespace

bool KOTRIL_GameArcade::SpecialSuits(CardType current, CardType special) {
    const int c = static_cast<int>(current);
    const int s = static_cast<int>(special);
    // A round's card outside the six animal categories gets no special at all, not even the All
    // powers.
    if (c < 1 || c > 6) return false;
    if (s >= 25 && s <= 29) return true;  // the All powers and the Handicap suit every category
    // Specials come in blocks of six, one entry per category: category 2 is suited by 8, 14, 20,
    // 31 and 37. The blocks fill 7 to 24 and 30 to 41, so types from 42 up, the black cards, never
    // match although they lie in the same slots.
    return s == c + 6 || s == c + 12 || s == c + 18 || s == c + 29 || s == c + 35;
}

KOTRIL_GameArcade::CardList KOTRIL_GameArcade::GetSpecialsByCard(CardRef propertiesCurrentCard,
                                                                 const CardList& cards,
                                                                 const std::vector<CardRef>& properties) {
    CardList ret;
    // Five cards or fewer means that only the animal slots are filled.
    if (cards.size() <= 5) return ret;
    // Slots 6 to 9 are indexes 5 to 8. The matches are collected in slot order, which is also the
    // order in which they are played.
    for (int slot = 6; slot <= 9; ++slot)
        IsUseAndSaveSpecialCard(properties, cards, propertiesCurrentCard, slot, slot - 1, ret);
    return ret;
}

void KOTRIL_GameArcade::IsUseAndSaveSpecialCard(const std::vector<CardRef>& properties, const CardList& cards,
                                                const CardRef& propertiesCurrentCard, int checkcount,
                                                int index, CardList& ret) {
    const size_t i = static_cast<size_t>(index);
    // checkcount is the slot number, so enough records for the slot also make the index valid:
    // slot 7 needs seven records and reads index 6. The cards are checked separately because their
    // list can be shorter.
    if (properties.size() < static_cast<size_t>(checkcount) || i >= cards.size()) return;
    if (!properties[i] || !propertiesCurrentCard) return;
    if (SpecialSuits(propertiesCurrentCard->Type(), properties[i]->Type())) ret.push_back(cards[i]);
}

KOTRIL_GameArcade::CardList KOTRIL_GameArcade::ListHelpersCard(const CardList& card) {
    CardList list;
    // The round index counts from zero and is checked here because it is used directly as an index
    // into the list.
    const int r = _currentCardIndex;
    if (r < 0 || static_cast<size_t>(r) >= card.size()) return list;
    KOTRIL_CardEntity* current = View(card[static_cast<size_t>(r)]);
    if (!current) return list;
    auto test = [&](int i) {
        // Only the five animal slots can help: in the first round there is just the right
        // neighbour, in the fifth just the left one, as index 5 is already a special slot.
        if (i < 0 || i > 4 || static_cast<size_t>(i) >= card.size()) return;
        const Ref<GameObject>& neighbour = card[static_cast<size_t>(i)];
        KOTRIL_CardEntity* v = View(neighbour);
        // A neighbour helps only if its own result is one of these two; any other result leaves it
        // out.
        if (!v || (v->result() != Result::kSuccessed && v->result() != Result::kKnow)) return;
        // The category must equal that of the round's card, and an object with a special component
        // is refused even when it stands in an animal slot.
        if (v->Type() == current->Type() && !SpecialView(neighbour)) list.push_back(neighbour);
    };
    // The left neighbour is tested first, so it also attacks first when both qualify.
    test(r - 1);
    test(r + 1);
    return list;
}

void KOTRIL_GameArcade::HandleOnEffectDone(GameObject* card, int power) {
    KOTRIL_CardEntity* v = card ? card->GetComponent<KOTRIL_CardEntity>() : nullptr;
    if (!v) return;
    // The same amount goes to attack and defence.
    v->AdditionalAttack(power);
    v->AdditionalDefence(power);
}

// ---- special cards (40 to 44 and 68 to 72) -----------------------------------------------------------

void KOTRIL_GameArcade::StepSpecials(State base, bool player) {
    const Ref<GameObject>& own = player ? _currentCardLocal : _currentCardRemote;
    const Ref<GameObject>& special = _currentSpecialCardsInUse;
    const State helpers = SideState(S::kActionCheckNearSameCardsPlayer, player);
    auto next = [&](State playerState) { _state = SideState(playerState, player); };

    switch (base) {
        case S::kActionCheckSpecialPlayer:
            // Chosen by the record dealt to the round's slot, whatever object a Caos put there.
            _specialsToUse =
                player ? GetSpecialsByCard(_currentCardPlayerProperties, _playerCards, _playerPropertiesCards)
                       : GetSpecialsByCard(_currentCardOpponentProperties, _opponentCards,
                                           _opponentPropertiesCards);
            // With no suiting special the side skips straight to its helpers.
            _state = _specialsToUse.empty() ? helpers : SideState(S::kActionChooseSpecialPlayer, player);
            return;
        case S::kActionChooseSpecialPlayer: {
            if (_specialsToUse.empty()) {
                _state = helpers;
                return;
            }
            _currentSpecialCardsInUse = _specialsToUse.front();
            _specialsToUse.erase(_specialsToUse.begin());
            KOTRIL_CardWrapperEntity* w = Wrapper(_currentSpecialCardsInUse);
            KOTRIL_CardEntity* v = View(_currentSpecialCardsInUse);
            // The state is unchanged but the card is already off the list, so the next step tries
            // the following special, or goes to the helpers when none is left.
            if (!w || !v) return;
            // Kept until the card is back in its slot, where the return state sets it again.
            _oldPriorityCardSpecial = w->GetPriority();
            const Vector3 start = _currentSpecialCardsInUse->transform.Position();
            const Vector3 at = own ? own->transform.Position() : Vector3::Zero();
            KOTRIL_CardEntity* ownView = View(own);
            const float width = ownView ? ownView->GetSize().x : 0;
            float s = 0;
            // Shifts the special sideways by 0.3 of the round card's width, normally towards the
            // middle of the table. For the player, a special from the right half shifts right in
            // the first four rounds: with the card at x = 2, width 1 and the special at x = 3 it
            // goes to 2.3, but in the fifth round to 1.7.
            if (player)
                s = (at.x < 0 || (start.x > 0 && _currentCardIndex < 4)) ? 0.3f : -0.3f;
            else
                s = at.x < 0 ? 0.3f : -0.3f;
            w->BeginAction(start, {at.x + s * width, at.y, at.z});
            // Lifts the card above the row while it acts: from its slot's -50, slot 8 rises to 250
            // for the player and 150 for the opponent, past the 80 of slot 1 in a nine-card side.
            w->SetPriority(_oldPriorityCardSpecial + (player ? 300 : 200));
            if (player || !v->_turned)
                v->AnimateRotate(player ? AboutZ(0) : CardRotation::Identity());
            else
                w->Turn(CardRotation::Identity());
            Log::Info(std::string(player ? "Player" : "Opponent") + " special card " +
                      std::to_string(static_cast<int>(v->Type())) + " acts in round " +
                      std::to_string(_currentCardIndex + 1));
            next(S::kActionMoveSpecialPlayer);
            return;
        }
        case S::kActionMoveSpecialPlayer:
            if (Busy(special)) return;
            // The state moves on even if the card has no special component; the next state then
            // finds nothing to unsubscribe and sends the card back.
            next(S::kActionWaitingSpecialPlayer);
            if (KOTRIL_CardSpecialEntity* v = SpecialView(special)) {
                // Subscribed first: at a long frame the value arrives inside the starting call.
                v->OnEffectDone.Add(this, &KOTRIL_GameArcade::HandleOnEffectDone);
                v->StartCardEffectToGameCard(own.Get(), PowerPosition(own));
            }
            return;
        case S::kActionWaitingSpecialPlayer: {
            if (Busy(special)) return;
            KOTRIL_CardSpecialEntity* v = SpecialView(special);
            // The same special can act again in a later round. Left subscribed, the handler could
            // add the power more than once.
            if (v) v->OnEffectDone.Remove(this, &KOTRIL_GameArcade::HandleOnEffectDone);
            if (KOTRIL_CardWrapperEntity* w = Wrapper(special)) w->EndAction();
            if (v) {
                // The resting tilt depends on side and table half: the player's specials return to
                // -15 degrees on the right and 15 on the left, the opponent's the other way round.
                const bool right = v->OriginalPosition().x > 0;
                v->AnimateRotate(AboutZ(player == right ? -15.f : 15.f));
            }
            next(S::kActionWaitingReturnSpecialCardPlayer);
            return;
        }
        case S::kActionWaitingReturnSpecialCardPlayer:
            if (Busy(special)) return;
            // Lowered only once the return has ended, so the card keeps its raised priority on the
            // way back.
            if (KOTRIL_CardWrapperEntity* w = Wrapper(special)) w->SetPriority(_oldPriorityCardSpecial);
            _state = _specialsToUse.empty() ? helpers : SideState(S::kActionChooseSpecialPlayer, player);
            return;
        default:
            return;
    }
}

// ---- helper attacks (45 to 47 and 73 to 75) ----------------------------------------------------------

void KOTRIL_GameArcade::AfterPlayerHelpers(bool player) {
    if (player) {
        // The opponent's black cards answer next, so their list is loaded here before the state
        // that uses it is entered.
        _blackCardsInUse = _blackCardsRemote;
        _state = S::kActionCheckBlacksCardOpponent;
    } else {
        _state = S::kActionAttack;
    }
}

void KOTRIL_GameArcade::StepHelpers(State base, bool player) {
    // Helpers strike the other side's card of the round, not the card facing their own slot.
    const Ref<GameObject>& other = player ? _currentCardRemote : _currentCardLocal;
    switch (base) {
        case S::kActionCheckNearSameCardsPlayer:
            _helperCardsToUse = ListHelpersCard(player ? _playerCards : _opponentCards);
            if (_helperCardsToUse.empty()) {
                AfterPlayerHelpers(player);
                return;
            }
            _waiting = 0.05f;
            _state = SideState(S::kActionUseNearSameCardsPlayer, player);
            return;
        case S::kActionUseNearSameCardsPlayer:
            if (!RunDown(_waiting)) return;
            if (_helperCardsToUse.empty()) {
                AfterPlayerHelpers(player);
                return;
            }
            _currentHelperCard = _helperCardsToUse.front();
            // Taken off before it attacks, so the waiting state can tell from the list alone
            // whether another helper follows.
            _helperCardsToUse.erase(_helperCardsToUse.begin());
            // -1: the drain of HELPER_CARD_ATTACK per cent of the target's power.
            if (KOTRIL_CardEntity* v = View(_currentHelperCard)) v->AttackCard(other.Get(), 10, -1);
            _waiting = 0.5f;
            _state = SideState(S::kActionWaitingNearCardsAttacksPlayer, player);
            return;
        case S::kActionWaitingNearCardsAttacksPlayer:
            // Both must be over, the half second and the helper's own action. RunDown stands first
            // so that the time also runs while the card is busy; the next helper then starts
            // without a further pause.
            if (!RunDown(_waiting) || Busy(_currentHelperCard)) return;
            if (_helperCardsToUse.empty())
                AfterPlayerHelpers(player);
            else
                _state = SideState(S::kActionUseNearSameCardsPlayer, player);
            return;
        default:
            return;
    }
}

// ---- the special-card tutorial -------------------------------------------------------------------------

void KOTRIL_GameArcade::TutorialSpecial() {
    // Shown once, as the stored flag records, unless _checkTutorial asks for it regardless.
    if (PlayerPrefs::GetInt("_tutorial7", 0) > 0 && !_checkTutorial) return;
    // Stored before the object is made, so a failed instantiation also counts as shown.
    PlayerPrefs::SetInt("_tutorial7", 1);
    GameObject* o = Instantiate(_templateTutorial);
    if (!o) return;
    auto* t = o->GetComponent<KOTRIL_Tutorial>();
    // Without the component nothing could report the end of the tutorial, so the object is removed
    // at once.
    if (!t) {
        Object::Destroy(o);
        return;
    }
    t->AddTexts({kTextTutorialSpecial});
    // Held so that the finish handler can reach the same object to unsubscribe.
    _tutorial = Ref<GameObject>(o);
    t->OnTutorialFinished.Add(this, &KOTRIL_GameArcade::HandleTutorial_OnTutorialFinished_Tutorial1);
}

void KOTRIL_GameArcade::HandleTutorial_OnTutorialFinished_Tutorial1() {
    // The tutorial object may already be gone when this runs; then only the reference is cleared.
    if (_tutorial) {
        if (auto* t = _tutorial->GetComponent<KOTRIL_Tutorial>())
            t->OnTutorialFinished.Remove(this,
                                         &KOTRIL_GameArcade::HandleTutorial_OnTutorialFinished_Tutorial1);
    }
    _tutorial.Reset();
}
