// Lays both sides' cards out on the table: one card object per record at its slot's marker.
#include <algorithm>
#include <cmath>

#include "battle/game_arcade.h"
#include "cards/card_black_entity.h"
#include "cards/card_load_async.h"
#include "cards/card_wrapper_entity.h"
#include "core/game_loading.h"
#include "core/records/card_properties.h"
#include "dungeon/model/dungeon_missions.h"
#include "foundation/debug_console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/render/sprite_renderer.h"

namespace {

// Two coroutines build the table from the card records, one card at a time: choose a template,
// instantiate it, update the side's weakest and strongest card, bind the record, wait for the
// skin, then set priority and place the card at its marker. Progress is reported through _state,
// and an error set along the way does not stop the loop; the check at the end only keeps it from
// being overwritten by the created state. Both sides take their priorities from SlotPriority. The
// card lists are filled in slot order, and the special-card search relies on that order.
constexpr int kFirstBlackType = 42;
// Slots are counted from 1, so 1 to 5 take the ordinary template and 6 is the first special or
// black one. It is also the least number of records a side needs.
constexpr int kAnimalSlots = 5;
// A player's record with this name still gets its card on the table, but is passed over in the
// search for the weakest and strongest card.
constexpr const char* kExcludedName = "1045";

bool IsAnimalCategory(const KOTRIL_CardProperties& p) {
    const int t = static_cast<int>(p.Type());
    return t >= 1 && t <= 6;
}

// A marker's turn in the plane, as the card's own rotation.
CardRotation MarkerRotation(const GameObject& marker) {
    // A rotation about z stores the sine and cosine of half the angle, hence the 0.5: a marker
    // turned by 90 degrees gives 45, so (0, 0, 0.707, 0.707).
    const float half = marker.transform.LocalRotation() * Mathf::kDeg2Rad * 0.5f;
    return {0, 0, std::sin(half), std::cos(half)};
}

// True while the card's skin is still being built.
bool SkinLoading(const Ref<GameObject>& card) {
    // Each missing piece answers "not loading", so a card that has gone, or one without a skin
    // builder, ends the caller's wait instead of holding it forever.
    if (!card) return false;
    KOTRIL_CardEntity* view = card->GetComponent<KOTRIL_CardEntity>();
    if (!view) return false;
    GameObject* skin = view->ObjectSkin();
    if (!skin) return false;
    auto* builder = skin->GetComponent<KOTRIL_CardSkinBuilder>();
    return builder && !builder->IsLoaded();
}

void StepLoadingBar() {
    if (KOTRIL_GameLoading* loading = KOTRIL_GameLoading::Instance()) loading->NextSteps();
}

bool CerberoMission() {
    KOTRIL_DungeonMissions::Mission* m = KOTRIL_DungeonMissions::CurrentMission();
    return m && m->_type == DungeonMissionType::kCerbero;
}

// Slots past the animals hold the special and black cards.
bool BlackSlot(int slot, const KOTRIL_CardProperties& record) {
    // Both conditions count: in slot 6 a type of 42 is black and 41 is special, while a type of 42
    // in slot 3 would still get the ordinary template.
    return slot > kAnimalSlots && static_cast<int>(record.Type()) >= kFirstBlackType;
}

void HideBlackCounter(const Ref<GameObject>& card, KOTRIL_CardEntity* view) {
    if (view && view->_isBlack) {
        if (auto* b = card->GetComponent<KOTRIL_CardBlackEntity>()) b->HideCounter();
    }
}

// A slot of the card's own keeps its priority and scale for when the card comes back.
void ApplySlotPriority(KOTRIL_CardWrapperEntity* w, const Ref<GameObject>& card, int priority,
                       bool original) {
    if (!w) return;
    w->SetPriority(priority);
    // Slots 6 to 9 arrive here with original false, so their priority is set without being
    // recorded as the one to return to.
    if (original) {
        w->OriginalPriority(priority);
        w->OriginalScale(card->transform.LocalScale());
    }
}

// The slot's marker under the side's locators; a missing one is logged for the caller's error state.
GameObject* SlotMarker(const Ref<GameObject>& locators, int slot, const char* side) {
    // Markers are found by name, Loc1 for slot 1. Without locators the result is the same null and
    // the same log entry as for a missing marker.
    GameObject* marker = locators ? locators->Find("Loc" + std::to_string(slot)) : nullptr;
    if (!marker) Log::Error("Match: no marker Loc" + std::to_string(slot) + " for the " + side + " cards");
    return marker;
}

}  // namespace

int KOTRIL_GameArcade::SlotPriority(int slot, int n, bool player, bool* original) {
    *original = false;
    // The special slots have fixed negative priorities, and only slot 6 differs between the sides.
    // With n of at least 5 they stay below slots 1 to 5, whose values are zero or more.
    switch (slot) {
        case 6:
            return player ? -20 : -30;
        case 7:
            return -30;
        case 8:
        case 9:
            return -50;
        default:
            *original = true;
            // Falls by 10 per slot: with n = 9, slot 1 gets 80 and slot 5 gets 40.
            return (n - slot) * 10;
    }
}

Routine KOTRIL_GameArcade::__createPlayerCards() {
    const int n = static_cast<int>(_playerPropertiesCards.size());
    // Every round reads the first five records: a shorter side cannot be played.
    if (n < kAnimalSlots || _badPlayerReply) {
        Log::Error("Match: the player's side has " + std::to_string(n) + " readable cards");
        _state = State::kErrorPlayerCards;
    }
    CardRef weaker;
    CardRef strong;
    // The loop is suspended over many frames, so it walks its own copy; a change to the member
    // meanwhile cannot invalidate the iteration or the record reference.
    const std::vector<CardRef> records = _playerPropertiesCards;
    int i = 1;
    for (const CardRef& record : records) {
        const bool black = BlackSlot(i, *record);
        const Template* t = &_defaultGameCard;
        if (i > kAnimalSlots) t = black ? &_defaultGameBlackCard : &_defaultGameSpecialCard;
        GameObject* made = Instantiate(*t, _cardsPlayer.Get());
        if (!made) {
            Log::Error("Match: no card template for the player's slot " + std::to_string(i));
            _state = State::kErrorPlayerCards;
            // The slot must advance even without a card, or each later record would take the
            // marker and priority of the slot before it.
            ++i;
            continue;
        }
        // The raw pointer is used only until the first wait. After that the code goes through this
        // reference, which can be tested for a card that has gone.
        Ref<GameObject> card(made);
        if (black) _blackCardsLocal.push_back(card);

        const bool excluded = record->_name == kExcludedName;
        // The first record that is not excluded starts both searches, whatever its category; the
        // comparisons below then need an animal category to replace it.
        if (!weaker && !excluded) {
            weaker = record;
            _localCardWeaker = card;
        }
        if (!strong && !excluded) {
            strong = record;
            _localCardStrong = card;
        }
        // Strict comparisons keep the earlier card on a tie. Powers 30, 10, 50 leave 10 as the
        // weakest and 50 as the strongest.
        if (weaker && record->Power() < weaker->Power() && IsAnimalCategory(*record) && !excluded) {
            weaker = record;
            _localCardWeaker = card;
        }
        if (strong && record->Power() > strong->Power() && IsAnimalCategory(*record) && !excluded) {
            strong = record;
            _localCardStrong = card;
        }

        made->SetActive(true);
        if (auto* w = made->GetComponent<KOTRIL_CardWrapperEntity>()) w->Create(record);
        // Even a card with nothing to load takes three frame ends, two here and one after it is
        // placed, so the layout is spread over many frames.
        co_await EndOfFrame();
        while (SkinLoading(card)) co_await EndOfFrame();
        // The view finishes its own build in the same frame end, after this routine: let it go first,
        // or it would take back the priority set below.
        co_await EndOfFrame();
        // The card can disappear during the waits. This ends the whole routine, so no later card
        // is made and the state stays as it was.
        if (!card) co_return;

        KOTRIL_CardEntity* view = card->GetComponent<KOTRIL_CardEntity>();
        HideBlackCounter(card, view);
        auto* w = card->GetComponent<KOTRIL_CardWrapperEntity>();
        bool original = false;
        const int priority = SlotPriority(i, n, true, &original);
        ApplySlotPriority(w, card, priority, original);
        if (w) w->DisableFeeding();
        GameObject* marker = SlotMarker(_playerLocators, i, "player's");
        // A missing marker leaves the card unplaced but still in the list, so the cards after it
        // keep their indexes.
        if (!marker) {
            _state = State::kErrorPlayerCards;
        } else if (w) {
            w->SetPosition(marker->transform.Position());
            w->SetRotation(MarkerRotation(*marker));
        }
        ++i;
        if (view) view->_owner = KOTRIL_CardEntity::CardOwner::kPlayer;
        // Starting from an empty list and with no template failure, slot i lands at index i - 1,
        // the index of its record. GetSpecialsByCard pairs cards and records by that index.
        _playerCards.push_back(card);
        StepLoadingBar();
        co_await EndOfFrame();
    }
    // An error box may have moved the state on meanwhile; only a waiting layout goes on.
    if (_state == State::kWaitingPlayerCards) _state = State::kCreatedPlayerCards;
}

Routine KOTRIL_GameArcade::__createOpponentCards() {
    // The priorities of this side are also counted from the player's records: with nine of them
    // slot 1 gets 80 here too, however many cards the opponent has.
    const int n = static_cast<int>(_playerPropertiesCards.size());
    const int count = static_cast<int>(_opponentPropertiesCards.size());
    if (count < kAnimalSlots || _badOpponentReply) {
        Log::Error("Match: the opponent's side has " + std::to_string(count) + " readable cards");
        _state = State::kErrorOpponentCards;
    }
    // Read once before the first wait, so the whole side is laid out under one answer.
    const bool cerbero = CerberoMission();
    CardRef weaker;
    CardRef strong;
    const std::vector<CardRef> records = _opponentPropertiesCards;
    int i = 1;
    for (const CardRef& record : records) {
        const bool black = BlackSlot(i, *record);
        Template t = _defaultGameCard;
        if (i > kAnimalSlots) {
            t = black ? _defaultGameBlackCard : _defaultGameSpecialCard;
        } else if (cerbero && !_defaultGameCardCerbero.empty()) {
            const int l = static_cast<int>(_defaultGameCardCerbero.size());
            // Draws over a range a thousand times wider and divides it down: with three templates
            // a draw of 1500 gives index 1, and 2999 gives 2. The clamp keeps the index inside the
            // list.
            const int index = std::clamp(Random::Range(0, l * 1000 - 1) / 1000, 0, l - 1);
            t = _defaultGameCardCerbero[static_cast<size_t>(index)];
        }
        GameObject* made = Instantiate(t, _cardsOpponent.Get());
        if (!made) {
            Log::Error("Match: no card template for the opponent's slot " + std::to_string(i));
            _state = State::kErrorOpponentCards;
            ++i;
            continue;
        }
        Ref<GameObject> card(made);
        if (black) _blackCardsRemote.push_back(card);

        // Only a type of 6 or less can start this search. Both cards are set together, so strong
        // is present whenever weaker is, and the comparison with strong below needs no null test.
        if (!weaker && static_cast<int>(record->Type()) <= 6) {
            weaker = record;
            strong = record;
            _remoteCardWeaker = card;
            _remoteCardStrong = card;
        } else if (weaker && IsAnimalCategory(*record)) {
            if (record->Power() < weaker->Power()) {
                weaker = record;
                _remoteCardWeaker = card;
            }
            if (record->Power() > strong->Power()) {
                strong = record;
                _remoteCardStrong = card;
            }
        }

        made->SetActive(true);
        if (auto* w = made->GetComponent<KOTRIL_CardWrapperEntity>()) w->Create(record);
        co_await EndOfFrame();
        while (SkinLoading(card)) co_await EndOfFrame();
        // The view finishes its own build in the same frame end, after this routine: let it go first,
        // or it would take back the priority set below.
        co_await EndOfFrame();
        if (!card) co_return;

        KOTRIL_CardEntity* view = card->GetComponent<KOTRIL_CardEntity>();
        HideBlackCounter(card, view);
        // In this mission a draw above 50, roughly every second card, mirrors the animal picture:
        // negating x turns a scale of (1, 1, 1) into (-1, 1, 1).
        if (cerbero && Random::Range(0, 100) > 50 && view) {
            if (SpriteRenderer* picture = view->Animal()) {
                Vector3 scale = picture->GetGameObject()->transform.LocalScale();
                scale.x = -scale.x;
                picture->GetGameObject()->transform.SetLocalScale(scale);
            }
        }
        auto* w = card->GetComponent<KOTRIL_CardWrapperEntity>();
        bool original = false;
        const int priority = SlotPriority(i, n, false, &original);
        ApplySlotPriority(w, card, priority, original);
        if (view) view->ShowProgressBar(false);
        GameObject* marker = SlotMarker(_opponentLocators, i, "opponent's");
        if (!marker) {
            _state = State::kErrorOpponentCards;
        } else if (w) {
            w->SetPosition(marker->transform.Position());
            w->TurnToCover(MarkerRotation(*marker));
        }
        ++i;
        if (view) view->_owner = KOTRIL_CardEntity::CardOwner::kCPU;
        _opponentCards.push_back(card);
        StepLoadingBar();
        co_await EndOfFrame();
    }
    co_await WaitForSeconds(1);
    // The state is read after the one-second pause, so a change made during it counts. Any state
    // other than these two is left alone.
    if (_state == State::kErrorOpponentCards) {
        DebugConsole::LogError("+ Error create opponent cards!");
    } else if (_state == State::kCreateOpponentCards) {
        _state = State::kCreatedOpponentCards;
    }
}
