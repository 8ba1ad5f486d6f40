// The shop's filters: which entries each shows and in which order. Sorts are stable, so entries with
// equal keys keep their catalogue order.
#include <algorithm>

#include "core/tutorial.h"
#include "foundation/debug_console.h"
#include "foundation/ui_scrollable_area.h"
#include "platform/engine/game_object.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "shop/bazar_controller.h"

namespace {

using Item = KOTRIL_BazarController::ItemDef;
using Grender = KOTRIL_CardProperties::AAcard_Grender;
using Evolution = KOTRIL_CardProperties::AAcard_Evolution;

// An entry without a record counts as kNone, so Black, Special and Pack turn it down without
// touching the missing record.
Grender FamilyOf(const Item& i) {
    return i._properties ? i._properties->Grender() : Grender::kNone;
}
// Neither special, black nor pack.
bool IsCard(const Item& i) {
    // The test names the families to keep out, so whatever else FamilyOf returns gets through,
    // kNone included.
    const Grender f = FamilyOf(i);
    return f != Grender::kSpecial && f != Grender::kBlack && f != Grender::kBustine;
}
// Neither special nor black: packs have a stage of their own.
bool IsCardOrPack(const Item& i) {
    const Grender f = FamilyOf(i);
    return f != Grender::kSpecial && f != Grender::kBlack;
}
bool Every(const Item&) {
    return true;
}
bool New(const Item& i) {
    return i._bazarInfo._new;
}
bool Legend(const Item& i) {
    return i._bazarInfo._leggendario;
}
bool Comuni(const Item& i) {
    return IsCard(i) && !i._bazarInfo._leggendario;
}
template <Evolution E>
bool Stage(const Item& i) {
    return IsCardOrPack(i) && i._properties->Evolution() == E;
}
bool Black(const Item& i) {
    return FamilyOf(i) == Grender::kBlack;
}
bool BlackWithUse(const Item& i) {
    // Black passes only when there is a record, so the field on the right is read only after that
    // check. Swapping the two halves would read through an empty _properties.
    return Black(i) && i._properties->_feeding_count_bread >= 1;
}
bool Special(const Item& i) {
    return FamilyOf(i) == Grender::kSpecial;
}
bool Pack(const Item& i) {
    return FamilyOf(i) == Grender::kBustine;
}
template <int T>
bool OfType(const Item& i) {
    // Looks at the type number alone, not at the family: an entry of another family with the same
    // number is let in as well. An entry without a record belongs to no type.
    return i._properties && static_cast<int>(i._properties->Type()) == T;
}

enum class Order { kCatalogue, kPower, kPowerByType };

// The sort key, with higher keys shown first. For kPowerByType the type number multiplies the
// power: power 50 with type number 3 gives 150 and comes before power 100 with type number 1,
// which gives 100. An entry without a record has key 0.
int KeyOf(Order order, const Item& i) {
    if (!i._properties) return 0;
    const int power = i._properties->Power();
    return order == Order::kPowerByType ? power * static_cast<int>(i._properties->Type()) : power;
}

using F = KOTRIL_BazarController::Filter;

}  // namespace

// One filter as data, so that the buttons differ only in the rule they hand to RunFilter. The name
// is used for the log line alone. A rule that leaves out the order gets the catalogue's.
struct KOTRIL_BazarController::FilterRule {
    const char* name;
    // Stored in _filter by an unforced run. ColourLabels uses the same number to find the label to
    // mark, so it has to agree with the order of the labels there.
    int value;
    bool againShowsAll;  // chosen again: All; else nothing
    bool (*admits)(const Item&);
    Order order = Order::kCatalogue;
};

namespace {

using Rule = KOTRIL_BazarController::FilterRule;

const Rule kAllRule{"FilterByAll", F::kAll, false, Every};
const Rule kNewRule{"FilterByNew", F::kByNew, false, New};
const Rule kLegendRule{"FilterByLegend", F::kByLegend, false, Legend};
const Rule kComuniRule{"FilterByComuni", F::kByComuni, false, Comuni};
const Rule kFortiRule{"FilterByPiuForti", F::kByForti, true, IsCard, Order::kPower};
const Rule kExpRule{"FilterByExp", F::kByExp, false, IsCard, Order::kPower};
// Same value and order as kExpRule, but packs are let in too. FilterByExpForce uses this one.
const Rule kExpForcedRule{"FilterByExp", F::kByExp, false, IsCardOrPack, Order::kPower};
const Rule kPetRule{"FilterByPet", F::kByPet, false, Stage<Evolution::kPet>};
const Rule kAdultRule{"FilterByAdult", F::kByAdult, false, Stage<Evolution::kAdult>};
const Rule kEvolutedRule{"FilterByEvoluted", F::kByEvoluted, false, Stage<Evolution::kEvolved>};
const Rule kBlacksRule{"ShowBlackCards", F::kByBlacks, false, BlackWithUse};
// The forced form takes every black card, while kBlacksRule leaves out those whose count is below
// 1.
const Rule kBlacksForcedRule{"ShowBlackCards", F::kByBlacks, false, Black};
const Rule kSpecialsRule{"FilterBySpecials", F::kBySpecials, false, Special, Order::kPowerByType};
const Rule kBustineRule{"ShowBustineCards", F::kByBustine, true, Pack};
// The template arguments from here on are type numbers, compared with the record's Type() as an
// int.
const Rule kTerrestriRule{"FilterByTerrestri", F::kByTerrestri, true, OfType<1>};
const Rule kAnfibiRule{"FilterByAnfibii", F::kByAnfibi, true, OfType<2>};
const Rule kAcquaRule{"FilterByAcqua", F::kByAcqua, true, OfType<3>};
const Rule kVolatiliRule{"FilterByVolatili", F::kByVolatili, true, OfType<4>};
const Rule kInsettiRule{"FilterByInsetti", F::kByInsetti, true, OfType<5>};
const Rule kPreistoriciRule{"FilterByPreistorici", F::kByPreistorici, false, OfType<6>};

}  // namespace

// Rebuilds the list for one rule: old views go, the admitted entries are collected and sorted,
// then the rows are filled. A forced run rebuilds even if the rule is the current filter, and it
// leaves _filter alone, so ColourLabels goes on marking the label of the value already there.
void KOTRIL_BazarController::RunFilter(const FilterRule& rule, bool forced) {
    // Holds for forced runs too: while a box or a tutorial is open the list under it stays as it
    // is.
    if (_messageBox || _tutorial) return;
    if (_IAP) {
        DisableFilterButtons();
        return;
    }
    if (!forced) {
        if (_filter == rule.value) {
            // Choosing kFortiRule twice shows its list, then everything. The nested call ends
            // there, because _filter still holds the old value and differs from kAll. kAllRule
            // itself has againShowsAll false, so choosing it again does nothing.
            if (rule.againShowsAll) FilterByAll();
            return;
        }
        _filter = rule.value;
    }
    // Comes before the views are released, because it parks the views that the entries still hold.
    // It also scrolls back to the start, as the old scroll position means nothing in the new list.
    Reset();
    _currentItems.clear();
    // These records watch the views and price texts of the old rows. CustomizeListObject adds a
    // new one for each row it fills.
    _prizeOnScene.clear();
    // Every view goes: the rows build fresh ones for what they show.
    for (auto& item : _allItems) item.ReleaseCard();
    const int count = static_cast<int>(_allItems.size());
    // Stores indices into _allItems, not entries. If only entries 1 and 4 are admitted,
    // _currentItems is {1, 4} and list position 1 stands for entry 4.
    for (int i = 0; i < count; ++i)
        if (rule.admits(_allItems[static_cast<std::size_t>(i)])) _currentItems.push_back(i);
    // The loop above collects the indices in ascending order, so catalogue order needs no sort.
    if (rule.order != Order::kCatalogue) {
        const Order order = rule.order;
        // Highest key first. The comparison has to stay a strict "greater": with "greater or
        // equal" two equal keys would each come before the other, which the sort does not allow.
        // Powers 40, 70, 40 for entries 0, 1, 2 give the order 1, 0, 2.
        std::stable_sort(_currentItems.begin(), _currentItems.end(), [this, order](int a, int b) {
            return KeyOf(order, _allItems[static_cast<std::size_t>(a)]) >
                   KeyOf(order, _allItems[static_cast<std::size_t>(b)]);
        });
    }
    DebugConsole::LogWarning(std::string(rule.name) + " pressed");
    // Asks for a refill, since the same list position may now stand for another entry.
    UpdateListGraphics(true);
}

void KOTRIL_BazarController::FilterByAll() {
    RunFilter(kAllRule, false);
}
void KOTRIL_BazarController::FilterByNew() {
    RunFilter(kNewRule, false);
}
void KOTRIL_BazarController::FilterByLegend() {
    RunFilter(kLegendRule, false);
}
void KOTRIL_BazarController::FilterByComuni() {
    RunFilter(kComuniRule, false);
}
void KOTRIL_BazarController::FilterByPiuForti() {
    RunFilter(kFortiRule, false);
}
void KOTRIL_BazarController::FilterByExp() {
    RunFilter(kExpRule, false);
}
void KOTRIL_BazarController::FilterByPet() {
    RunFilter(kPetRule, false);
}
void KOTRIL_BazarController::FilterByAdult() {
    RunFilter(kAdultRule, false);
}
void KOTRIL_BazarController::FilterByEvoluted() {
    RunFilter(kEvolutedRule, false);
}
void KOTRIL_BazarController::ShowBlackCards() {
    RunFilter(kBlacksRule, false);
}
void KOTRIL_BazarController::FilterBySpecials() {
    RunFilter(kSpecialsRule, false);
}
void KOTRIL_BazarController::FilterByBustine() {
    ShowBustineCards();
}
void KOTRIL_BazarController::ShowBustineCards() {
    RunFilter(kBustineRule, false);
}
void KOTRIL_BazarController::FilterByTerrestri() {
    RunFilter(kTerrestriRule, false);
}
void KOTRIL_BazarController::FilterByAnfibii() {
    RunFilter(kAnfibiRule, false);
}
void KOTRIL_BazarController::FilterByAcqua() {
    RunFilter(kAcquaRule, false);
}
void KOTRIL_BazarController::FilterByVolatili() {
    RunFilter(kVolatiliRule, false);
}
void KOTRIL_BazarController::FilterByInsetti() {
    RunFilter(kInsettiRule, false);
}
void KOTRIL_BazarController::FilterByPreistorici() {
    RunFilter(kPreistoriciRule, false);
}
void KOTRIL_BazarController::FilterByAllForce() {
    RunFilter(kAllRule, true);
}
void KOTRIL_BazarController::FilterByExpForce() {
    RunFilter(kExpForcedRule, true);
}
void KOTRIL_BazarController::FilterByPetForce() {
    RunFilter(kPetRule, true);
}
void KOTRIL_BazarController::FilterByAdultForce() {
    RunFilter(kAdultRule, true);
}
void KOTRIL_BazarController::FilterByEvolutedForce() {
    RunFilter(kEvolutedRule, true);
}
void KOTRIL_BazarController::ShowBlackCardsForce() {
    RunFilter(kBlacksForcedRule, true);
}
void KOTRIL_BazarController::FilterBySpecialsForce() {
    RunFilter(kSpecialsRule, true);
}
void KOTRIL_BazarController::FilterByTerrestriForce() {
    RunFilter(kTerrestriRule, true);
}
void KOTRIL_BazarController::FilterByAnfibiiForce() {
    RunFilter(kAnfibiRule, true);
}
void KOTRIL_BazarController::FilterByAcquaForce() {
    RunFilter(kAcquaRule, true);
}
void KOTRIL_BazarController::FilterByVolatiliForce() {
    RunFilter(kVolatiliRule, true);
}
void KOTRIL_BazarController::FilterByInsettiForce() {
    RunFilter(kInsettiRule, true);
}
void KOTRIL_BazarController::FilterByPreistoriciForce() {
    RunFilter(kPreistoriciRule, true);
}

void KOTRIL_BazarController::EnableFilterButtons() {
    ListScreen::SetColliders(_buttons, true);
}

// RunFilter calls this when a filter is chosen while _IAP is set. It never turns the buttons on
// again; that takes a call to EnableFilterButtons.
void KOTRIL_BazarController::DisableFilterButtons() {
    ListScreen::SetColliders(_buttons, false);
}

// ---- The black-card filter and its first-time tutorial

void KOTRIL_BazarController::FilterByBlacks() {
    // The tutorial belongs to deck management only. Build sets _deckManagement to false, so the
    // shop it makes goes straight to the list.
    if (!_deckManagement || ListScreen::BlackTutorialSeen()) {
        ShowBlackCards();
        return;
    }
    // The same conditions that stop RunFilter, repeated because opening the tutorial does not pass
    // through it.
    if (_messageBox || _tutorial || _IAP) return;
    ShowBlackCardsTutorial();
}

// Unlike FilterByBlacks this does not ask for _deckManagement: an unseen tutorial is shown in
// either mode.
void KOTRIL_BazarController::FilterByBlacksForce() {
    if (ListScreen::BlackTutorialSeen()) {
        ShowBlackCardsForce();
        return;
    }
    ShowBlackCardsTutorial();
}

void KOTRIL_BazarController::ShowBlackCardsTutorial() {
    ListScreen::OpenBlackTutorial(this, &KOTRIL_BazarController::HandleTutorial_OnTutorialBlackFinished);
}

void KOTRIL_BazarController::HandleTutorial_OnTutorialBlackFinished() {
    // The tutorial is closed before the list is asked for, because RunFilter returns at once while
    // _tutorial is set.
    ListScreen::CloseBlackTutorial(this, &KOTRIL_BazarController::HandleTutorial_OnTutorialBlackFinished);
    ShowBlackCards();
}
