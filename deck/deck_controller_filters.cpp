// The collection's filters: which items each admits, the sort of the whole collection that comes first,
// and the order shown. Sorts are stable, so equal items keep their order from run to run.
#include <algorithm>

#include "cards/card_entity.h"
#include "core/tutorial.h"
#include "deck/deck_controller.h"
#include "foundation/debug_console.h"
#include "foundation/ui_scrollable_area.h"
#include "platform/engine/game_object.h"
#include "platform/storage/player_prefs.h"

namespace {

using Item = KOTRIL_DeckController::ItemDef;
using Grender = KOTRIL_CardProperties::AAcard_Grender;
using Evolution = KOTRIL_CardProperties::AAcard_Evolution;

bool IsBlack(const Item& i) {
    return i._properties && i._properties->Grender() == Grender::kBlack;
}
bool IsSpecial(const Item& i) {
    return i._properties && i._properties->Grender() == Grender::kSpecial;
}
// Animal is what remains: a record that is neither black nor special. An item with a record thus
// falls into one of the three groups, and an item without one falls into none.
bool IsAnimal(const Item& i) {
    return i._properties && !IsBlack(i) && !IsSpecial(i);
}
int PowerOf(const Item& i) {
    return i._properties ? i._properties->Power() : 0;
}
// The 0 for a missing record matches none of the type filters, which ask for 1 to 6.
int TypeOf(const Item& i) {
    return i._properties ? static_cast<int>(i._properties->Type()) : 0;
}

// The comparisons: keys tried in order; each says whether a comes before b.
enum class Order { kPower, kNewPower, kBlackPower, kBlackNewPower, kNew };

// A key decides only where the two items differ in it. With kBlackNewPower a black card of power 2
// comes before a new animal of power 9, and that one before an old animal of power 12. Equal items
// must give false both ways, because std::stable_sort needs a strict ordering.
bool ComesFirst(Order order, const Item& a, const Item& b) {
    const bool black = order == Order::kBlackPower || order == Order::kBlackNewPower;
    const bool newness = order == Order::kNewPower || order == Order::kBlackNewPower || order == Order::kNew;
    const bool power = order != Order::kNew;
    if (black && IsBlack(a) != IsBlack(b)) return IsBlack(a);
    if (newness && a._new != b._new) return a._new;
    if (power) return PowerOf(a) > PowerOf(b);
    // Only kNew gets here, with both items new or both old. They keep the order the previous sort
    // left in _allItems, so the result depends on which filter ran before.
    return false;
}

// Numbered differently from Filter: kPet is 2 here while kByPet is 8. Never cast one to the other;
// the rule's value is what goes into _filter.
enum class Kind {
    kAll,
    kExp,
    kPet,
    kAdult,
    kEvoluted,
    kBlacks,
    kSpecials,
    kTerrestri,
    kAnfibi,
    kAcqua,
    kVolatili,
    kInsetti,
    kPreistorici
};

}  // namespace

// RuleOf fills this by position, so adding or moving a field means checking each of its returns. A
// rule that leaves out the last field gets kSorted.
struct KOTRIL_DeckController::FilterRule {
    const char* name;
    int value;
    bool againShowsAll;     // chosen again: All; else nothing
    bool touchBeforeGuard;  // clears _touch even when the guard stops it
    // Picks the items shown, except under kGroups, which does not consult it.
    bool (*admits)(const Item&);
    // Can be wider than admits: the pet filter lists pets but releases the cards of all animals.
    bool (*releases)(const Item&);
    // sortPlain applies while _newcards is empty, sortNew otherwise.
    Order sortPlain, sortNew;
    enum class Final { kSorted, kGroups, kSpecial } final = Final::kSorted;
};

namespace {

bool Every(const Item&) {
    return true;
}
bool Pet(const Item& i) {
    return IsAnimal(i) && i._properties->Evolution() == Evolution::kPet;
}
bool Adult(const Item& i) {
    return IsAnimal(i) && i._properties->Evolution() == Evolution::kAdult;
}
bool Evolved(const Item& i) {
    return IsAnimal(i) && i._properties->Evolution() == Evolution::kEvolved;
}
// A count of 1 is enough; a black card at 0 stays out.
bool BlackWithUse(const Item& i) {
    return IsBlack(i) && i._properties->_feeding_count_bread >= 1;
}
// Compares the type value alone, whatever the card's Grender.
template <int T>
bool OfType(const Item& i) {
    return TypeOf(i) == T;
}

using Rule = KOTRIL_DeckController::FilterRule;
using F = KOTRIL_DeckController::Filter;

// The forced flag changes two rules only: the sort of kExp and the admission of kBlacks.
Rule RuleOf(Kind kind, bool forced) {
    // Under b the animals still run by falling power. Black cards move to the front of _allItems,
    // which does not show in a list that leaves them out.
    const Order b = Order::kBlackPower, n = Order::kNew;
    switch (kind) {
        case Kind::kAll:
            return {"FilterByAll",       F::kAll, false, true, Every, Every, Order::kPower, Order::kNewPower,
                    Rule::Final::kGroups};
        case Kind::kExp:
            if (forced)
                return {"FilterByExp", F::kByExp, false, false, IsAnimal, IsAnimal, b, Order::kBlackNewPower};
            return {"FilterByExp", F::kByExp, false,         false,
                    IsAnimal,      IsAnimal,  Order::kPower, Order::kNewPower};
        case Kind::kPet:
            return {"FilterByPet", F::kByPet, false, false, Pet, IsAnimal, b, n};
        case Kind::kAdult:
            return {"FilterByAdult", F::kByAdult, false, false, Adult, IsAnimal, b, n};
        case Kind::kEvoluted:
            return {"FilterByEvoluted", F::kByEvoluted, false, false, Evolved, IsAnimal, b, n};
        case Kind::kBlacks:
            return {
                "ShowBlackCards", F::kByBlacks, false, false, forced ? IsBlack : BlackWithUse, Every, b, n};
        case Kind::kSpecials:
            return {"FilterBySpecials",   F::kBySpecials, true, false, IsSpecial, Every, b, n,
                    Rule::Final::kSpecial};
        case Kind::kTerrestri:
            return {"FilterByTerrestri", F::kByTerrestri, true, false, OfType<1>, Every, b, n};
        case Kind::kAnfibi:
            return {"FilterByAnfibii", F::kByAnfibi, true, false, OfType<2>, Every, b, n};
        case Kind::kAcqua:
            return {"FilterByAcqua", F::kByAcqua, true, true, OfType<3>, Every, b, n};
        case Kind::kVolatili:
            return {"FilterByVolatili", F::kByVolatili, true, false, OfType<4>, Every, b, n};
        case Kind::kInsetti:
            return {"FilterByInsetti", F::kByInsetti, true, false, OfType<5>, Every, b, n};
        case Kind::kPreistorici:
            return {"FilterByPreistorici", F::kByPreistorici, false, false, OfType<6>, Every, b, n};
    }
    // Reached only by a value outside Kind; the kAll case returns at once, so this goes one level
    // deep.
    return RuleOf(Kind::kAll, forced);
}

}  // namespace

// Rebuilds the shown list for one rule. A forced run neither tests nor changes _filter, so it
// rebuilds even when that filter is already current. An open box or tutorial stops both forms.
void KOTRIL_DeckController::RunFilter(const FilterRule& rule, bool forced) {
    // All in both forms and the water filter's button clear the press even under a box.
    if (rule.touchBeforeGuard && (!forced || rule.value == kAll)) _touch = false;
    if (_messageBox || _tutorial) return;
    if (!forced) {
        // Pressing the water filter twice sets kByAcqua, then kAll through a second pass of this
        // method. Pressing All twice ends here, since its againShowsAll is false, so the calls
        // cannot loop.
        if (_filter == rule.value) {
            if (rule.againShowsAll) FilterByAll();
            return;
        }
        _filter = rule.value;
    }
    // Covers the cards the rule will not release as well: they stay with their items, hidden and
    // detached from their rows.
    Reset();
    // The entries are positions in _allItems. The sort below moves the items, so old entries would
    // name other cards.
    _currentItems.clear();
    // The choice looks at _newcards while ComesFirst compares each item's _new mark, so the two
    // must agree for new cards to lead.
    const Order order = _newcards.empty() ? rule.sortPlain : rule.sortNew;
    std::stable_sort(_allItems.begin(), _allItems.end(),
                     [order](const Item& a, const Item& b) { return ComesFirst(order, a, b); });

    for (auto& item : _allItems)
        if (item._card && rule.releases(item)) item.ReleaseCard();
    const int count = static_cast<int>(_allItems.size());
    // One pass per group keeps the sorted order inside it: animal 9, black 8, animal 5, special 4
    // becomes animal 9, animal 5, black 8, special 4. An item without a record matches no pass and
    // is not listed.
    if (rule.final == FilterRule::Final::kGroups) {
        // Animals, then black cards, then special cards, each in the sorted order.
        for (bool (*group)(const Item&) : {IsAnimal, IsBlack, IsSpecial})
            for (int i = 0; i < count; ++i)
                if (group(_allItems[static_cast<std::size_t>(i)])) _currentItems.push_back(i);
    } else {
        for (int i = 0; i < count; ++i)
            if (rule.admits(_allItems[static_cast<std::size_t>(i)])) _currentItems.push_back(i);
    }
    // Reorders the shown positions only; _allItems stays as sorted. Power 3 with type value 12
    // gives 36 and comes before power 5 with type value 7, which gives 35. Newness now counts only
    // between equal products, whose order the stable sort keeps.
    if (rule.final == FilterRule::Final::kSpecial) {
        auto key = [this](int index) {
            const Item& item = _allItems[static_cast<std::size_t>(index)];
            return PowerOf(item) * TypeOf(item);
        };
        std::stable_sort(_currentItems.begin(), _currentItems.end(),
                         [&key](int a, int b) { return key(a) > key(b); });
    }
    DebugConsole::LogWarning(std::string(rule.name) + " pressed");
    UpdateListGraphics(true);
}

// Clears the stage without releasing anything: the items keep their card objects, and
// _currentItems and _filter are left to the caller.
void KOTRIL_DeckController::Reset() {
    _touch = false;
    for (auto& item : _allItems) {
        GameObject* card = item._card.Get();
        if (!card) continue;
        const Vector3 at = card->transform.Position();
        // Only x and y move the card out of sight; its depth is kept.
        card->transform.SetPosition({9999, 9999, at.z});
        card->SetActive(false);
        if (auto* view = card->GetComponent<KOTRIL_CardEntity>()) view->SetAnimal(nullptr, false);
        card->SetParent(nullptr);
    }
    // RunFilter still has the previous list in _currentItems at this point, so the scroll returns
    // to the start through the call that raises no event.
    if (_scrollableArea) _scrollableArea->SetScrollPercentWithoutEvent(0);
}

// Looks the ID up in _newcards and does not read the item's _new mark; a null record is not new.
bool KOTRIL_DeckController::__IsNew(const CardRef& properties) const {
    return properties && std::find(_newcards.begin(), _newcards.end(), properties->ID()) != _newcards.end();
}

// The plain forms record their filter in _filter and react to being chosen again. RuleOf and
// RunFilter must get the same forced flag.
void KOTRIL_DeckController::FilterByAll() {
    RunFilter(RuleOf(Kind::kAll, false), false);
}
void KOTRIL_DeckController::FilterByExp() {
    RunFilter(RuleOf(Kind::kExp, false), false);
}
void KOTRIL_DeckController::FilterByPet() {
    RunFilter(RuleOf(Kind::kPet, false), false);
}
void KOTRIL_DeckController::FilterByAdult() {
    RunFilter(RuleOf(Kind::kAdult, false), false);
}
void KOTRIL_DeckController::FilterByEvoluted() {
    RunFilter(RuleOf(Kind::kEvoluted, false), false);
}
// Goes straight to the list; FilterByBlacks is the entry that checks for the tutorial first.
void KOTRIL_DeckController::ShowBlackCards() {
    RunFilter(RuleOf(Kind::kBlacks, false), false);
}
void KOTRIL_DeckController::FilterBySpecials() {
    RunFilter(RuleOf(Kind::kSpecials, false), false);
}
void KOTRIL_DeckController::FilterByTerrestri() {
    RunFilter(RuleOf(Kind::kTerrestri, false), false);
}
void KOTRIL_DeckController::FilterByAnfibii() {
    RunFilter(RuleOf(Kind::kAnfibi, false), false);
}
void KOTRIL_DeckController::FilterByAcqua() {
    RunFilter(RuleOf(Kind::kAcqua, false), false);
}
void KOTRIL_DeckController::FilterByVolatili() {
    RunFilter(RuleOf(Kind::kVolatili, false), false);
}
void KOTRIL_DeckController::FilterByInsetti() {
    RunFilter(RuleOf(Kind::kInsetti, false), false);
}
void KOTRIL_DeckController::FilterByPreistorici() {
    RunFilter(RuleOf(Kind::kPreistorici, false), false);
}
// The forced forms leave _filter as it was, so a later press is still judged against the last
// filter chosen.
void KOTRIL_DeckController::FilterByAllForce() {
    RunFilter(RuleOf(Kind::kAll, true), true);
}
void KOTRIL_DeckController::FilterByExpForce() {
    RunFilter(RuleOf(Kind::kExp, true), true);
}
void KOTRIL_DeckController::FilterByPetForce() {
    RunFilter(RuleOf(Kind::kPet, true), true);
}
void KOTRIL_DeckController::FilterByAdultForce() {
    RunFilter(RuleOf(Kind::kAdult, true), true);
}
void KOTRIL_DeckController::FilterByEvolutedForce() {
    RunFilter(RuleOf(Kind::kEvoluted, true), true);
}
void KOTRIL_DeckController::ShowBlackCardsForce() {
    RunFilter(RuleOf(Kind::kBlacks, true), true);
}
void KOTRIL_DeckController::FilterBySpecialsForce() {
    RunFilter(RuleOf(Kind::kSpecials, true), true);
}
void KOTRIL_DeckController::FilterByTerrestriForce() {
    RunFilter(RuleOf(Kind::kTerrestri, true), true);
}
void KOTRIL_DeckController::FilterByAnfibiiForce() {
    RunFilter(RuleOf(Kind::kAnfibi, true), true);
}
void KOTRIL_DeckController::FilterByAcquaForce() {
    RunFilter(RuleOf(Kind::kAcqua, true), true);
}
void KOTRIL_DeckController::FilterByVolatiliForce() {
    RunFilter(RuleOf(Kind::kVolatili, true), true);
}
void KOTRIL_DeckController::FilterByInsettiForce() {
    RunFilter(RuleOf(Kind::kInsetti, true), true);
}
void KOTRIL_DeckController::FilterByPreistoriciForce() {
    RunFilter(RuleOf(Kind::kPreistorici, true), true);
}

// Has no effect on the list while _messageBox or _tutorial is set, because RunFilter returns
// early; call it once they are cleared.
void KOTRIL_DeckController::RefilterForced() {
    switch (_filter) {
        case kByAcqua:
            FilterByAcquaForce();
            break;
        case kByAdult:
            FilterByAdultForce();
            break;
        case kByAnfibi:
            FilterByAnfibiiForce();
            break;
        case kByBlacks:
            // Not FilterByBlacksForce, which could open the tutorial in the middle of a refresh.
            ShowBlackCardsForce();
            break;
        case kByEvoluted:
            FilterByEvolutedForce();
            break;
        case kByExp:
            FilterByExpForce();
            break;
        case kByInsetti:
            FilterByInsettiForce();
            break;
        case kByPet:
            FilterByPetForce();
            break;
        case kByPreistorici:
            FilterByPreistoriciForce();
            break;
        case kBySpecials:
            FilterBySpecialsForce();
            break;
        case kByTerrestri:
            FilterByTerrestriForce();
            break;
        case kByVolatili:
            FilterByVolatiliForce();
            break;
        // Takes kAll and kNone alike. With kNone the whole collection is shown but _filter stays
        // -1, so the next press on All still runs.
        default:
            FilterByAllForce();
            break;
    }
}

// ---- The black-card filter and its first-time tutorial

void KOTRIL_DeckController::FilterByBlacks() {
    // RunFilter's guard does not cover the tutorial branch, so the test is needed here too.
    if (_messageBox || _tutorial) return;
    // Outside deck management the list opens at once, whether or not the tutorial has been seen.
    if (!_deckManagement || ListScreen::BlackTutorialSeen()) {
        ShowBlackCards();
        return;
    }
    ShowBlackCardsTutorial();
}

void KOTRIL_DeckController::FilterByBlacksForce() {
    if (ListScreen::BlackTutorialSeen()) {
        ShowBlackCardsForce();
        return;
    }
    ShowBlackCardsTutorial();
}

void KOTRIL_DeckController::ShowBlackCardsTutorial() {
    ListScreen::OpenBlackTutorial(this, &KOTRIL_DeckController::HandleTutorial_OnTutorialBlackFinished);
}

void KOTRIL_DeckController::HandleTutorial_OnTutorialBlackFinished() {
    // The tutorial is closed first, because a _tutorial still set would make RunFilter return
    // before listing the black cards.
    ListScreen::CloseBlackTutorial(this, &KOTRIL_DeckController::HandleTutorial_OnTutorialBlackFinished);
    ShowBlackCards();
}
