// The black cards of both sides: the opening Caos, then each round's black step of the player (states 20
// to 39) and of the opponent (48 to 67). A black card fires at most once per match; the player's fired
// cards are noted in _blackCardUsed so the end of the match takes one use off each.
#include <algorithm>

#include "battle/game_arcade.h"
#include "cards/card_black_entity.h"
#include "cards/card_vibration.h"
#include "cards/card_wrapper_entity.h"
#include "core/records/card_properties.h"
#include "foundation/audio_manager.h"
#include "foundation/tween_move.h"
#include "foundation/tween_scale.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/render/drawable.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

using S = KOTRIL_GameArcade::State;
using T = KOTRIL_CardProperties::AAcard_Type;
// Distance between a player state and its opponent twin: 20 + 28 = 48, 39 + 28 = 67. It holds as
// long as both blocks of the State enum keep the same order and length, so a state added to one
// side needs its twin at the same place on the other.
constexpr int kOpponentOffset = 28;

KOTRIL_CardWrapperEntity* Wrapper(const Ref<GameObject>& card) {
    return card ? card->GetComponent<KOTRIL_CardWrapperEntity>() : nullptr;
}
KOTRIL_CardEntity* View(const Ref<GameObject>& card) {
    return card ? card->GetComponent<KOTRIL_CardEntity>() : nullptr;
}
KOTRIL_CardBlackEntity* BlackView(const Ref<GameObject>& card) {
    return card ? card->GetComponent<KOTRIL_CardBlackEntity>() : nullptr;
}
// The wrapper's answer counts before the view's. A card with neither, or an empty reference, is
// not busy, so a state that waits on a missing card moves on instead of hanging.
bool Busy(const Ref<GameObject>& card) {
    if (KOTRIL_CardWrapperEntity* w = Wrapper(card)) return w->IsAction();
    KOTRIL_CardEntity* v = View(card);
    return v && v->IsAction();
}
// An empty reference counts as idle, which lets the Zombie and Duplice waits end when an
// attacker's slot had no card.
bool ViewBusy(const Ref<KOTRIL_CardEntity>& view) {
    return view && view->IsAction();
}
T TypeOf(const Ref<GameObject>& card) {
    KOTRIL_CardEntity* v = View(card);
    return v ? v->Type() : T::kNone;
}
// The firing black card's value: Power of its view.
int PowerOf(const Ref<GameObject>& card) {
    KOTRIL_CardEntity* v = View(card);
    return v ? v->Power() : 0;
}
// Where a flight aims: the card's power figure, or the card itself without one.
Vector3 PowerPosition(const Ref<GameObject>& card) {
    if (KOTRIL_CardEntity* v = View(card)) return v->GetPositionPower();
    return card ? card->transform.Position() : Vector3::Zero();
}
// Counts a countdown down; true once it has run out.
bool RunDown(float& countdown) {
    // A countdown at or below zero is true at once and is not lowered further. With 0.5 and frames
    // of 0.2 s it reads 0.3, 0.1, then -0.1, so the third call is true. Where a caller tests it
    // beside Busy, the order matters: tested first, the pause runs during the card's flight;
    // tested second, it starts once the card is still.
    if (countdown > 0) countdown -= Time::deltaTime;
    return countdown <= 0;
}

}  // namespace

// Takes the player's state for both sides and adds the offset for the opponent, so 24 stays 24 or
// becomes 52. Passing a state that is already the opponent's would shift it twice.
KOTRIL_GameArcade::State KOTRIL_GameArcade::SideState(State playerState, bool player) const {
    return player ? playerState : static_cast<State>(static_cast<int>(playerState) + kOpponentOffset);
}

// Immunity comes from the view's Cerbero flag or from an exact match of the record's animal file
// name. A card without a view is not immune, and one without a record can still be immune by the
// flag.
bool KOTRIL_GameArcade::IsImmuneToBlack(const Ref<GameObject>& card) {
    KOTRIL_CardEntity* v = View(card);
    if (!v) return false;
    return v->_isCerbero || (v->Properties() && v->Properties()->_fileAnimal == "renna");
}

void KOTRIL_GameArcade::StepEffects() {
    const int s = static_cast<int>(_state);
    switch (_state) {
        // The two opening checks and the Caos landing states are handled before the side is worked
        // out, because the opening checks are not a pair that lies 28 apart.
        case S::kActionCheckBlackCardCaosLocal:
            StepOpeningCaos(true);
            return;
        case S::kActionCheckBlackCardCaosRemote:
            StepOpeningCaos(false);
            return;
        case S::kActionWaitingBlacksCardPlayer_Caos:
        case S::kActionWaitingBlacksCardOpponent_Caos:
            StepCaosSpot(_state == S::kActionWaitingBlacksCardPlayer_Caos);
            return;
        default:
            break;
    }
    // From here one set of handlers serves both sides: a state below the opponent's first check is
    // the player's, the others are taken back by the offset. State 52 becomes base 24 with player
    // false.
    const bool player = s < static_cast<int>(S::kActionCheckBlacksCardOpponent);
    const State base = player ? _state : static_cast<State>(s - kOpponentOffset);
    // The range tests below compare enum values, so they depend on the order in which the states
    // are declared.
    if (base == S::kActionCheckBlacksCardPlayer)
        StepBlackCards(player);
    else if (base >= S::kActionWaitingBlacksCardPlayer_Force &&
             base <= S::kActionWaitingBlackCardPlayer_Destroy)
        StepBlackEffect(base, player);
    else if (base >= S::kActionCheckSpecialPlayer && base <= S::kActionWaitingReturnSpecialCardPlayer)
        StepSpecials(base, player);
    else if (base >= S::kActionCheckNearSameCardsPlayer && base <= S::kActionWaitingNearCardsAttacksPlayer)
        StepHelpers(base, player);
    // 22 and 50 wait for the Caos routine, 26 and 54 for the Veleno routine.
}

// ---- firing ----------------------------------------------------------------------------------------------

void KOTRIL_GameArcade::FireBlack(const Ref<GameObject>& card, bool player) {
    // The card leaves its side's list here, which is what keeps it from firing again later in the
    // match. The caller must pass its own copy of the reference, not an element of this list,
    // because the erase moves or removes that element.
    CardList& list = player ? _blackCardsLocal : _blackCardsRemote;
    list.erase(std::remove(list.begin(), list.end(), card), list.end());
    if (player) {
        KOTRIL_CardEntity* v = View(card);
        // Only the player's ID is noted. __exitToMainMenu later walks these IDs to take off the
        // uses.
        if (v && v->Properties()) _blackCardUsed.push_back(v->Properties()->ID());
    }
    // The later states and routines reach the firing card through this field, so it must be set
    // before the state changes to one of them.
    _currentBlackCard = card;
    Log::Info(std::string(player ? "Player" : "Opponent") + " black card " +
              std::to_string(static_cast<int>(TypeOf(card))) + " fires in round " +
              std::to_string(_currentCardIndex + 1));
}

// Starts the move and returns at once; the state that follows polls Busy to learn when the card
// has landed. Without `beside` the card goes to the zero position and keeps its priority.
void KOTRIL_GameArcade::MoveBlackIntoPlay(const Ref<GameObject>& card, const Ref<GameObject>& beside,
                                          int raise, bool player) {
    KOTRIL_CardWrapperEntity* w = Wrapper(card);
    KOTRIL_CardEntity* v = View(card);
    if (!w || !v) return;
    const int priority = w->GetPriority();
    const Vector3 start = card->transform.Position();
    Vector3 end = Vector3::Zero();
    if (beside) {
        const Vector3 at = beside->transform.Position();
        KOTRIL_CardEntity* b = View(beside);
        const float width = b ? b->GetSize().x : 0;
        // Picks the side of the neighbour on which the black card lands, 0.3 of the neighbour's
        // width from its centre. With the neighbour at x = 2, width 1 and the black card starting
        // at x = 3, rounds one to four give 2.3 and round five gives 1.7. A neighbour at negative
        // x gets the positive shift in each round.
        const float s = (at.x < 0 || (start.x > 0 && _currentCardIndex < 4)) ? 0.3f : -0.3f;
        end = {at.x + s * width, at.y, at.z};
    }
    w->BeginAction(start, end);
    if (beside) {
        // The priority from before the raise is kept, since raising is relative: 10 with a raise
        // of 300 becomes 310.
        _oldPriorityCardSpecial = priority;
        w->SetPriority(priority + raise);
    }
    Util_AudioManager::Play("CartaNera");
    // An opponent card with _turned set goes through the wrapper's Turn; the player's cards and
    // the opponent's other cards rotate through the view.
    if (player || !v->_turned)
        v->AnimateRotate(CardRotation::Identity());
    else
        w->Turn(CardRotation::Identity());
}

// Needs _currentBlackCard to be set already: position and drawing order are both taken from it.
// Without a template there is no spot, and the effects carry on without one.
void KOTRIL_GameArcade::MakeBlackSpot() {
    if (!_templatesBlackCardSpot) return;
    GameObject* spot = Instantiate(_templatesBlackCardSpot, GetGameObject());
    if (!spot) return;
    _blackCardsSpot = Ref<GameObject>(spot);
    if (_currentBlackCard) spot->transform.SetPosition(_currentBlackCard->transform.Position());
    KOTRIL_CardBlackEntity* b = BlackView(_currentBlackCard);
    Sprite* skin = b ? b->Skin() : nullptr;
    if (!skin) return;
    // One step below the card's skin puts the spot directly behind it: a skin at 300 gives 299.
    // Without a skin the spot keeps the order of its template.
    for (Drawable* d : spot->GetComponentsInChildren<Drawable>(true))
        d->sortingOrder = skin->sortingOrder - 1;
}

// Can be called with no spot present, as the Zombie and Duplice waits do; then it just clears an
// empty reference.
void KOTRIL_GameArcade::DestroyBlackSpot() {
    if (GameObject* spot = _blackCardsSpot.Get()) Object::Destroy(spot);
    _blackCardsSpot.Reset();
}

// Gives the feedback for an immune target and changes nothing on the card. The sound and the log
// line come even without a particle template.
void KOTRIL_GameArcade::NotEffect(const Ref<GameObject>& card) {
    if (_particleBlackCardNotEffect) {
        if (GameObject* fx = Instantiate(_particleBlackCardNotEffect, GetGameObject()))
            fx->transform.SetPosition(card ? card->transform.Position() : Vector3::Zero());
    }
    Util_AudioManager::Play("ErrorBlackCard");
    Log::Info("Black card has no effect on an immune card");
}

// ---- the opening Caos (states 18, 19, 21, 49) --------------------------------------------------------

void KOTRIL_GameArcade::StepOpeningCaos(bool player) {
    const CardList& list = player ? _blackCardsLocal : _blackCardsRemote;
    auto caos = std::find_if(list.begin(), list.end(),
                             [](const Ref<GameObject>& c) { return TypeOf(c) == T::kBlack_Caos; });
    // Without a Caos card the check passes to the next side: 18 goes to 19, and 19 goes on to
    // choosing cards. If just the opponent holds one, the path is 18, 19, 49, 50, then choosing
    // cards.
    if (caos == list.end()) {
        _currentBlackCard.Reset();
        _state = player ? S::kActionCheckBlackCardCaosRemote : S::kActionChooseCards;
        return;
    }
    // Copied out of the list first, because FireBlack erases the entry that the iterator points
    // at.
    const Ref<GameObject> card = *caos;
    FireBlack(card, player);
    MoveBlackIntoPlay(card, Ref<GameObject>(), 0, player);
    _timer = 0.5f;
    if (player) Util_AudioManager::Play("CartaNera");
    _state = SideState(S::kActionWaitingBlacksCardPlayer_Caos, player);
}

void KOTRIL_GameArcade::StepCaosSpot(bool player) {
    // The pause is tested first, so it runs down while the card still flies; the effect begins
    // when both the half second and the flight are over.
    if (!RunDown(_timer) || Busy(_currentBlackCard)) return;
    Util_AudioManager::Play("CartaSpeciale");
    MakeBlackSpot();
    // The waiting state is set before the routine starts. Otherwise the next step would come here
    // again and start a second routine.
    _state = SideState(S::kActionWaitingBlacksCardPlayer_CaosWait, player);
    StartRoutine(player ? __actionBlackCardCaosLocal() : __actionBlackCardCaosRemote());
}

Routine KOTRIL_GameArcade::__actionBlackCardCaosLocal() {
    return __caos(true);
}

Routine KOTRIL_GameArcade::__actionBlackCardCaosRemote() {
    return __caos(false);
}

// The player's Caos acts on the opponent's cards, the opponent's on the player's: slots 1 and 3 change
// places, then 2 and 5. Only the object list changes order; the records stay as dealt.
Routine KOTRIL_GameArcade::__caos(bool player) {
    co_await WaitForSeconds(1);
    CardList& cards = player ? _opponentCards : _playerCards;
    // With fewer than five cards the exchanges are skipped, but the card still hides and the match
    // still moves on.
    if (cards.size() >= 5) {
        std::swap(cards[0], cards[2]);
        // The list is already swapped here, so cards[2] is the card that still lies in the first
        // place on the table. The loop below relies on _wait, which __switchCards raises at its
        // start and drops at both of its ends.
        StartRoutine(__switchCards(cards[2], cards[0]));
        while (_wait) co_await EndOfFrame();
        // The second exchange starts after the first has ended because both share the single _wait
        // flag.
        std::swap(cards[1], cards[4]);
        StartRoutine(__switchCards(cards[4], cards[1]));
        while (_wait) co_await EndOfFrame();
    }
    if (KOTRIL_CardBlackEntity* b = BlackView(_currentBlackCard)) b->Hide();
    DestroyBlackSpot();
    while (Busy(_currentBlackCard)) co_await EndOfFrame();
    // Cleared after the hiding action has ended, since the wait above reads this same field.
    _currentBlackCard.Reset();
    _state = player ? S::kActionCheckBlackCardCaosRemote : S::kActionChooseCards;
}

// The references are taken by value: the routine runs on over many frames, and its own copies stay
// valid whatever happens to the caller's list in that time.
Routine KOTRIL_GameArcade::__switchCards(Ref<GameObject> c1, Ref<GameObject> c2) {
    _wait = true;
    KOTRIL_CardEntity* v1 = View(c1);
    KOTRIL_CardEntity* v2 = View(c2);
    if (!v1 || !v2) {
        _wait = false;
        co_return;
    }
    // The end positions and priorities are read before the tweens and the temporary priorities
    // change them.
    const Vector3 p1 = c1->transform.Position();
    const Vector3 p2 = c2->transform.Position();
    const int priority1 = v1->OriginalPriority();
    const int priority2 = v2->OriginalPriority();
    // Two different temporary priorities keep the drawing order of the pair fixed while their
    // paths cross.
    v1->SetPriority(100);
    v2->SetPriority(200);

    const Vector3 s1 = c1->transform.LocalScale();
    const Vector3 s2 = c2->transform.LocalScale();
    Ref<Util_TweenMove> m1(c1->AddComponent<Util_TweenMove>());
    Ref<Util_TweenMove> m2(c2->AddComponent<Util_TweenMove>());
    Ref<Util_TweenScale> z1(c1->AddComponent<Util_TweenScale>());
    Ref<Util_TweenScale> z2(c2->AddComponent<Util_TweenScale>());
    m1->Play({{c1->transform.LocalPosition(), c2->transform.LocalPosition(), 1, 0}});
    m2->Play({{c2->transform.LocalPosition(), c1->transform.LocalPosition(), 1, 0}});
    // Each card grows to one and a half times its scale and comes back: 2 goes to 3 and then to 2
    // again. The size at the start is thus also the size at the end.
    z1->Play({{s1, s1 * 1.5f, 1, 0}, {s1 * 1.5f, s1, 1, 0}});
    z2->Play({{s2, s2 * 1.5f, 1, 0}, {s2 * 1.5f, s2, 1, 0}});
    // A tween whose reference has become empty counts as done, so a card removed on the way cannot
    // hold the routine, and with it _wait, forever.
    auto done = [&] {
        return (!m1 || m1->IsDone()) && (!m2 || m2->IsDone()) && (!z1 || z1->IsDone()) &&
               (!z2 || z2->IsDone());
    };
    while (!done()) co_await EndOfFrame();

    // The tweens were added for this one exchange and are taken off again, or they would pile up
    // on the cards.
    for (Component* tween : {static_cast<Component*>(m1.Get()), static_cast<Component*>(m2.Get()),
                             static_cast<Component*>(z1.Get()), static_cast<Component*>(z2.Get())})
        if (tween) Object::Destroy(tween);
    // Sets the exact exchanged positions, whatever the last tween frame left behind.
    if (c1) c1->transform.SetPosition(p2);
    if (c2) c2->transform.SetPosition(p1);
    // The view is looked up again, because the pointer from before the waits may no longer be
    // valid.
    if (KOTRIL_CardEntity* v = View(c1)) v->SetPriority(priority1);
    if (KOTRIL_CardEntity* v = View(c2)) v->SetPriority(priority2);
    _wait = false;
}

// ---- the black step of a round (20 and 48) ---------------------------------------------------------

void KOTRIL_GameArcade::StepBlackCards(bool player) {
    // An empty round's copy ends the black step and passes on to the special cards of the same
    // side.
    if (_blackCardsInUse.empty()) {
        _state = SideState(S::kActionCheckSpecialPlayer, player);
        return;
    }
    // Takes one card per call. If its condition fails below, it leaves the round's copy but stays
    // in the side's own list, since FireBlack did not run; the state stays as it is and the next
    // call tries the next card.
    const Ref<GameObject> card = _blackCardsInUse.front();
    _blackCardsInUse.erase(_blackCardsInUse.begin());
    const Ref<GameObject>& own = player ? _currentCardLocal : _currentCardRemote;
    const Ref<GameObject>& other = player ? _currentCardRemote : _currentCardLocal;
    const Ref<GameObject>& ownWeaker = player ? _localCardWeaker : _remoteCardWeaker;
    const Ref<GameObject>& ownStrong = player ? _localCardStrong : _remoteCardStrong;
    const Ref<GameObject>& otherStrong = player ? _remoteCardStrong : _localCardStrong;
    const int r = _currentCardIndex;
    // Two empty references do not count as equal, so a side without a weaker or strong card cannot
    // set off the cards that ask for one.
    auto is = [](const Ref<GameObject>& a, const Ref<GameObject>& b) { return a && b && a == b; };

    // The card leaves the round's copy, goes into play beside `beside` and hands over to its effect.
    auto fire = [&](const Ref<GameObject>& beside, int raise, State next) {
        FireBlack(card, player);
        MoveBlackIntoPlay(card, beside, raise, player);
        _state = next;
    };

    switch (TypeOf(card)) {
        case T::kBlack_Caos:
            // The player's Caos fires only at the opening.
            if (player) return;
            fire(Ref<GameObject>(), 0, S::kActionWaitingBlacksCardOpponent_Caos);
            _timer = 0.5f;
            return;
        case T::kBlack_Double:
            // Double needs the side's weaker card to be the one in play, as it will be given the
            // strong card's record.
            if (!is(own, ownWeaker)) return;
            fire(own, 300, SideState(S::kActionWaitingBlacksCardPlayer_Douple, player));
            _timer = 0.5f;
            return;
        case T::kBlack_Duplice:
            // The index counts from zero, so 2 is the third round. The cards at indices 0 and 4
            // join in from there.
            if (r != 2) return;
            fire(own, 300, SideState(S::kActionWaitingBlacksCardPlayer_Duplice, player));
            _timer = player ? 0.5f : 0.1f;
            return;
        case T::kBlack_Forza:
            // Forza and Involuzione set no timer here: the state after Forza does not read it, and
            // the one after Involuzione sets it itself.
            if (!is(own, ownStrong)) return;
            fire(own, 300, SideState(S::kActionWaitingBlacksCardPlayer_Force, player));
            return;
        case T::kBlack_Involuzione:
            if (!is(other, otherStrong)) return;
            fire(other, 300, SideState(S::kActionWaitingBlacksCardPlayer_Involuzione, player));
            return;
        case T::kBlack_Veleno:
            // Veleno has no condition on the round or the cards in play; its routine goes through
            // the whole opposing list.
            fire(Ref<GameObject>(), 0, SideState(S::kActionWaitingBlacksCardPlayer_Poison, player));
            return;
        case T::kBlack_Zombie:
            // Zombie waits for index 4, the fifth round, in which the first card of the list comes
            // back to attack.
            if (r != 4) return;
            fire(own, player ? 500 : 300, SideState(S::kActionWaitingBlacksCardPlayer_Zombie, player));
            _timer = 0.5f;
            return;
        default:
            return;  // not a black effect: dropped from the round's copy
    }
}

// ---- the effects' own states (24 to 39 and 52 to 67) ------------------------------------------------

void KOTRIL_GameArcade::StepBlackEffect(State base, bool player) {
    // `base` is the player's state number for both sides; the side itself comes in through
    // `player`. `next` and the two states below convert back, so a bare player state must not be
    // written to _state here.
    const Ref<GameObject>& black = _currentBlackCard;
    const Ref<GameObject>& own = player ? _currentCardLocal : _currentCardRemote;
    const Ref<GameObject>& other = player ? _currentCardRemote : _currentCardLocal;
    CardList& ownCards = player ? _playerCards : _opponentCards;
    KOTRIL_CardBlackEntity* b = BlackView(black);
    // Returning to the check state, 20 or 48, lets the next card of the round's copy have its
    // turn.
    const State backToStep = SideState(S::kActionCheckBlacksCardPlayer, player);
    const State destroy = SideState(S::kActionWaitingBlackCardPlayer_Destroy, player);
    auto next = [&](State playerState) { _state = SideState(playerState, player); };

    switch (base) {
        case S::kActionWaitingBlacksCardPlayer_Force:
            if (Busy(black)) return;
            Util_AudioManager::Play("CartaSpeciale");
            if (b) {
                b->Hide();
                // Subscribed first: at a long frame the value arrives inside the starting call.
                b->OnEffectDone.Add(this, &KOTRIL_GameArcade::HandleOnEffectDone);
                b->StartCardEffectToGameCard(own.Get(), PowerPosition(own));
            }
            // The destroy state waits until the black card's own action is over. It is entered
            // even without a black view, in which case no value is sent.
            _state = destroy;
            return;
        case S::kActionWaitingBlacksCardPlayer_Poison:
            if (Busy(black)) return;
            Util_AudioManager::Play("CartaSpeciale");
            MakeBlackSpot();
            // Set before the routine starts, because the routine writes the closing state itself.
            // Until then the default branch below idles.
            next(S::kActionWaitingBlacksCardPlayer_PoisonWait);
            StartRoutine(player ? __actionBlackCardPoisonLocal() : __actionBlackCardPoisonRemote());
            return;
        case S::kActionWaitingBlacksCardPlayer_Zombie:
            // Here the pause starts once the card has landed, as Busy is tested first and cuts off
            // the countdown.
            if (Busy(black) || !RunDown(_timer)) return;
            Util_AudioManager::Play("CartaSpeciale");
            // The attacker is the first card of the side's own list, striking with the black
            // card's power. With an empty list nobody attacks, and the waiting state just lets its
            // half second pass.
            _firstCard = Ref<KOTRIL_CardEntity>(ownCards.empty() ? nullptr : View(ownCards[0]));
            if (_firstCard) {
                _firstCard->HideResults();
                _firstCard->AttackCard(other.Get(), 300, PowerOf(black));
            }
            _timer = 0.5f;
            next(S::kActionWaitingBlacksCardPlayer_ZombieWait);
            return;
        case S::kActionWaitingBlacksCardPlayer_ZombieWait:
        case S::kActionWaitingBlacksCardPlayer_DupliceWait: {
            const bool zombie = base == S::kActionWaitingBlacksCardPlayer_ZombieWait;
            // Zombie waits for one attacker, Duplice for both; the half second starts after they
            // have finished.
            if (zombie ? ViewBusy(_firstCard) : (ViewBusy(_secondCard) || ViewBusy(_forthCard))) return;
            if (!RunDown(_timer)) return;
            if (b) b->Hide();
            DestroyBlackSpot();
            next(zombie ? S::kActionWaitingBlacksCardPlayer_ZombieDone
                        : S::kActionWaitingBlacksCardPlayer_DupliceDone);
            return;
        }
        case S::kActionWaitingBlacksCardPlayer_Douple: {
            if (!RunDown(_timer) || Busy(black)) return;
            Util_AudioManager::Play("CartaSpeciale");
            KOTRIL_CardEntity* v = View(own);
            KOTRIL_CardEntity* strong = View(player ? _localCardStrong : _remoteCardStrong);
            if (v && v->Properties() && strong && strong->Properties()) {
                // The card's own record is cloned and kept for its side before the strong card's
                // record replaces it, so the values from before Double remain available.
                auto copy = std::make_shared<KOTRIL_CardProperties>();
                copy->Clone(*v->Properties());
                (player ? _originalCardPropertiesLocal : _originalCardPropertiesRemote) = copy;
                // The original scale is read before the new record and animal are set. For the
                // opponent it is put back afterwards.
                const Vector3 scale = v->OriginalScale();
                const CardRef lent = strong->Properties();
                v->SetProperties(lent);
                v->SetAnimal(lent, true);
                if (!player) v->OriginalScale(scale);
            }
            if (b) b->Hide();
            next(S::kActionWaitingBlacksCardPlayer_DoupleWait);
            return;
        }
        case S::kActionWaitingBlacksCardPlayer_DoupleWait:
            if (Busy(black) || Busy(own)) return;
            _state = destroy;
            return;
        case S::kActionWaitingBlacksCardPlayer_Duplice: {
            if (Busy(black) || !RunDown(_timer)) return;
            Util_AudioManager::Play("CartaSpeciale");
            // Despite the field names, these are the cards at indices 0 and 4. A list that is too
            // short leaves the reference empty, and that attacker is passed over.
            _secondCard = Ref<KOTRIL_CardEntity>(ownCards.size() > 0 ? View(ownCards[0]) : nullptr);
            _forthCard = Ref<KOTRIL_CardEntity>(ownCards.size() > 4 ? View(ownCards[4]) : nullptr);
            const int power = PowerOf(black);
            for (const Ref<KOTRIL_CardEntity>& attacker : {_secondCard, _forthCard}) {
                if (!attacker) continue;
                attacker->HideResults();
                // Both attackers strike with the full power, not a share of it: a black card of
                // power 3 gives two attacks of 3.
                attacker->AttackCard(other.Get(), 300, power);
            }
            _timer = 0.5f;
            next(S::kActionWaitingBlacksCardPlayer_DupliceWait);
            return;
        }
        case S::kActionWaitingBlacksCardPlayer_Involuzione:
            if (Busy(black)) return;
            // The opponent's Involuzione knows no immunity.
            if (player && IsImmuneToBlack(other)) {
                NotEffect(other);
                // Zero lets the waiting state pass at its first step, while a card that was hit
                // gets two seconds.
                _timer = 0;
            } else {
                Util_AudioManager::Play("PerdiPunto");
                if (KOTRIL_CardEntity* v = View(other)) v->Involved();
                _timer = 2;
            }
            next(S::kActionWaitingBlacksCardPlayer_InvoluzioneWait);
            return;
        case S::kActionWaitingBlacksCardPlayer_InvoluzioneWait:
            if (!RunDown(_timer)) return;
            if (b) b->Hide();
            _state = destroy;
            return;
        case S::kActionWaitingBlacksCardPlayer_PoisonDone:
        case S::kActionWaitingBlackCardPlayer_Destroy:
            if (Busy(black)) return;
            _state = backToStep;
            return;
        case S::kActionWaitingBlacksCardPlayer_ZombieDone:
        case S::kActionWaitingBlacksCardPlayer_DupliceDone:
            if (Busy(black)) return;
            // The player's side returns to its check directly; the opponent's passes through its
            // destroy state first and reaches 48 from there.
            _state = player ? backToStep : destroy;
            return;
        default:
            return;  // 26 and 54: the Veleno routine moves on
    }
}

// ---- Veleno ---------------------------------------------------------------------------------------------

Routine KOTRIL_GameArcade::__actionBlackCardPoisonLocal() {
    co_await EndOfFrame();
    // The card, its power and the target list are copied once, so changes to the members during
    // the waits do not disturb the loop.
    const Ref<GameObject> black = _currentBlackCard;
    const int power = PowerOf(black);
    const CardList targets = _opponentCards;
    for (const Ref<GameObject>& card : targets) {
        KOTRIL_CardEntity* v = View(card);
        // Empty slots and types numbered above 6 are passed over without a pause.
        if (!v || static_cast<int>(v->Type()) > 6) continue;
        if (auto* shake = card->GetComponent<KOTRIL_CardVibration>()) shake->SetEnabled(true);
        // The flight starts first, the loop below waits for it to land, and only then do the
        // figures change.
        if (KOTRIL_CardBlackEntity* b = BlackView(black))
            b->StartCardEffectToGameCard(card.Get(), PowerPosition(card));
        while (Busy(black)) co_await EndOfFrame();
        if (IsImmuneToBlack(card)) {
            NotEffect(card);
        } else if (KOTRIL_CardEntity* target = View(card)) {
            // The same value goes to attack and to defence.
            target->AdditionalAttack(power);
            target->AdditionalDefence(power);
        }
        // Half a second per target on top of the flights: five targets take at least 2.5 s.
        co_await WaitForSeconds(0.5f);
    }
    if (KOTRIL_CardBlackEntity* b = BlackView(black)) b->Hide();
    DestroyBlackSpot();
    // Written last, as it is this state that lets StepBlackEffect take over again and wait for the
    // hiding to end.
    _state = S::kActionWaitingBlacksCardPlayer_PoisonDone;
}

Routine KOTRIL_GameArcade::__actionBlackCardPoisonRemote() {
    _state = S::kActionWaitingBlacksCardOpponent_PoisonWait;
    const Ref<GameObject> black = _currentBlackCard;
    const int power = PowerOf(black);
    const CardList targets = _playerCards;
    for (const Ref<GameObject>& card : targets) {
        KOTRIL_CardEntity* v = View(card);
        if (!v || static_cast<int>(v->Type()) > 6) continue;
        if (auto* shake = card->GetComponent<KOTRIL_CardVibration>()) shake->SetEnabled(true);
        while (Busy(black)) co_await EndOfFrame();
        // Unlike the player's routine, this one waits before the flight and changes the figures as
        // the flight starts. The flight itself is waited for before the next target.
        if (KOTRIL_CardBlackEntity* b = BlackView(black))
            b->StartCardEffectToGameCard(card.Get(), PowerPosition(card));
        if (IsImmuneToBlack(card)) {
            NotEffect(card);
        } else if (KOTRIL_CardEntity* target = View(card)) {
            target->AdditionalAttack(power);
            target->AdditionalDefence(power);
        }
        co_await WaitForSeconds(0.5f);
    }
    DestroyBlackSpot();
    if (KOTRIL_CardBlackEntity* b = BlackView(black)) b->Hide();
    // The black card may still be hiding here; the PoisonDone state waits for that.
    _state = S::kActionWaitingBlacksCardOpponent_PoisonDone;
}
