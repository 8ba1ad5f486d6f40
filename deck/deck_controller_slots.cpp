// The match slots: a list card pressed and then moved vertically is copied, the copy follows the finger
// and on release glides into the nearest free slot of its family, or goes.
#include <cmath>

#include "cards/card_black_entity.h"
#include "cards/card_entity.h"
#include "cards/card_load_async.h"
#include "cards/card_special_entity.h"
#include "core/model/game_data.h"
#include "deck/deck_controller.h"
#include "foundation/audio_manager.h"
#include "foundation/controller.h"
#include "foundation/ui_scrollable_area.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/render/camera.h"
#include "platform/toolkit/box_collider.h"

namespace {

using Grender = KOTRIL_CardProperties::AAcard_Grender;

using ListScreen::SetSkinCollider;
using ListScreen::ViewOf;

// A family outside both tests, such as kNone, matches no slot list, so a release ends in Cancel.
bool IsAnimalFamily(Grender g) {
    return g == Grender::kMale || g == Grender::kFemale;
}
bool IsSpecialFamily(Grender g) {
    return g == Grender::kSpecial || g == Grender::kBlack;
}

// The skin's builder has not finished yet.
bool SkinLoading(GameObject* card) {
    // A card without a skin child or without a builder counts as not loading, so it can be picked
    // up.
    GameObject* skin = card ? card->Find("skin") : nullptr;
    auto* builder = skin ? skin->GetComponent<KOTRIL_CardSkinBuilder>() : nullptr;
    return builder && !builder->IsLoaded();
}

// The view has finished its build: its loading mark is gone.
bool Built(GameObject* card) {
    // Relies on the loading mark being the first child of the card. A card whose first child has
    // another name does not count as built.
    GameObject* first = card && card->ChildCount() > 0 ? card->GetChild(0) : nullptr;
    return first && first->Name() == "CardLoading" && !first->ActiveSelf();
}

// Slots tagged "0" and "1" put their card at 50, other special slots at 0. __dressCopy and the
// glide both use this, so they agree whichever ends last.
int SlotPriority(const std::string& tag) {
    return tag == "0" || tag == "1" ? 50 : 0;
}

}  // namespace

// Looks the card up by its view object. The pointer leads into _allItems, so use it at once and do
// not keep it over a change of that list.
KOTRIL_DeckController::ItemDef* KOTRIL_DeckController::ItemOfCard(GameObject* card) {
    if (!card) return nullptr;
    for (auto& item : _allItems)
        if (item._card.Get() == card) return &item;
    return nullptr;
}

// Searches the items of the current filter alone, by record identity. A record that is filtered
// out gives null even though _allItems still holds it.
KOTRIL_DeckController::ItemDef* KOTRIL_DeckController::ItemOfRecord(const CardRef& record) {
    if (!record) return nullptr;
    for (int index : _currentItems) {
        if (index < 0 || index >= static_cast<int>(_allItems.size())) continue;
        ItemDef& item = _allItems[static_cast<std::size_t>(index)];
        if (item._properties == record) return &item;
    }
    return nullptr;
}

Vector3 KOTRIL_DeckController::TouchWorldPoint() const {
    Util_Controller* controller = Util_Controller::Instance().Get();
    Camera* camera = _camera ? _camera.Get() : Camera::Main();
    // Without a controller or a camera the result is the origin, not an error.
    if (!controller || !camera) return {};
    return camera->ScreenToWorldPoint(controller->TouchPosition());
}

// One step of the drag. kIdle watches presses, HandleOnDisableScroll moves to kMoveCard, MakeClone
// to kMovingCard, and Drop or Cancel return to kIdle through EndDrag.
void KOTRIL_DeckController::StepDrag() {
    if (_state == State::kIdle)
        StepIdle();
    else
        StepMove();
}

// ---- Watching presses on the list

void KOTRIL_DeckController::StepIdle() {
    Util_Controller* controller = Util_Controller::Instance().Get();
    if (!controller) return;
    if (controller->TouchOn()) {
        Camera* camera = _camera ? _camera.Get() : Camera::Main();
        if (!camera) return;
        // The press takes the card under the finger where it begins. Looked for again while the finger
        // moves, it would be whichever card the finger slides onto before the list hands the press over:
        // a drag towards the slots from a list too short to scroll crossed into the next card.
        if (!_pressPicked) {
            // Set even if the ray finds no card, so a finger that starts on empty ground and
            // slides onto a card picks nothing.
            _pressPicked = true;
            const Vector3 screen = controller->TouchPosition();
            // Only a card of the list can be picked; the copies in the slots and other colliders cannot.
            for (const RaycastHit& hit : Physics::RaycastAll(*camera, {screen.x, screen.y})) {
                // The collider sits on a child of the card, so the parent is tested: it must have
                // a view and belong to an item of the list.
                GameObject* parent = hit.collider->GetGameObject()->Parent();
                if (!parent || !ViewOf(parent) || !ItemOfCard(parent)) continue;
                Log::Info(parent->Name());
                _currentCardSelected = parent;
                break;
            }
        }
        GameObject* selection = _currentCardSelected.Get();
        if (!selection) return;
        // A card whose skin is still being built is let go. As _pressPicked stays set, the same
        // press cannot take it again later; a new press is needed.
        if (SkinLoading(selection)) {
            _currentCardSelected.Reset();
            _touch = false;
            return;
        }
        // _touch is still false on the first step of a press, so the sound plays once and not on
        // each step while the finger rests.
        if (!_touch) Util_AudioManager::Play("Carta");
        _touch = true;
        // The mark is cleared again by a plain release or by Cancel. Drop leaves it set while the
        // copy stands in a slot.
        if (ItemDef* item = ItemOfCard(selection)) item->_used = true;
        return;
    }
    // Finger up: the next press may pick again. A drag does not pass here, so the flag stays set
    // until the first idle step after it.
    _pressPicked = false;
    // A press that ended without a drag leaves no trace: the item's marks and the selection are
    // cleared.
    if (controller->TouchOff() && _touch && _currentCardSelected) {
        _touch = false;
        if (ItemDef* item = ItemOfCard(_currentCardSelected.Get()))
            item->_dontDestroyIt = item->_used = false;
        _currentCardSelected.Reset();
    }
}

// Called when the list gives up a press for scrolling. It turns the picked card into a drag; the
// copy itself is made by the next StepMove.
void KOTRIL_DeckController::HandleOnDisableScroll(Vector3 /*pt*/) {
    GameObject* selection = _currentCardSelected.Get();
    if (!selection) return;
    if (KOTRIL_CardEntity* view = ViewOf(selection))
        if (view->Properties()) view->Properties()->_selected = true;
    // A repeated call during a drag must not fall back to kMoveCard, where a copy is about to be
    // made.
    if (_state == State::kIdle) _state = State::kMoveCard;
}

// ---- The copy under the finger

void KOTRIL_DeckController::StepMove() {
    GameObject* selection = _currentCardSelected.Get();
    if (_state == State::kMoveCard) {
        if (selection && !_currentCardCloned) {
            MakeClone(selection);
        } else if (!selection && _currentCardCloned) {
            Object::Destroy(_currentCardCloned.Get());
            _currentCardCloned.Reset();
            _touch = false;
            _state = State::kIdle;
        }
        return;
    }
    if (!selection) {
        // The list card went away under the finger: its copy goes too.
        if (_currentCardCloned) Object::Destroy(_currentCardCloned.Get());
        _currentCardCloned.Reset();
        _touch = false;
        _state = State::kIdle;
        return;
    }
    Util_Controller* controller = Util_Controller::Instance().Get();
    GameObject* clone = _currentCardCloned.Get();
    // _touch was set by StepIdle and is cleared below, so a release is handled once.
    const bool released = controller && controller->TouchOff() && _touch;
    if (!released) {
        if (clone && controller && controller->TouchOn()) {
            const Vector3 at = TouchWorldPoint();
            // The copy follows the finger in x and y and keeps its own z, so its depth does not
            // jump to that of the touch point.
            const Vector3 own = clone->transform.Position();
            clone->transform.SetPosition({at.x, at.y, own.z});
        }
        return;
    }
    _touch = false;
    Util_AudioManager::Play("Carta");
    KOTRIL_CardEntity* view = ViewOf(selection);
    // The family is read from the list card, whose view is complete, because the copy may still be
    // building.
    const Grender family = view && view->Properties() ? view->Properties()->Grender() : Grender::kNone;
    ItemForGame* slot = nullptr;
    if (clone && IsAnimalFamily(family)) slot = FindNearLocator(clone, _locatorAnimals);
    if (clone && IsSpecialFamily(family)) slot = FindNearLocator(clone, _locatorSpecials);
    if (slot)
        Drop(*slot);
    else
        Cancel();
}

void KOTRIL_DeckController::MakeClone(GameObject* selection) {
    // Builds the copy that the finger carries, while the original stays in the list under a cover.
    // The template must fit the family, as the views of the families differ.
    KOTRIL_CardEntity* source = ViewOf(selection);
    const CardRef record = source ? source->Properties() : nullptr;
    const Grender family = record ? record->Grender() : Grender::kNone;
    const Template* from = IsAnimalFamily(family)        ? &_templateAnimalCard
                           : family == Grender::kSpecial ? &_templateSpecialCard
                           : family == Grender::kBlack   ? &_templateBlackCard
                                                         : nullptr;
    if (!from) {
        _currentCardSelected.Reset();
        return;
    }
    // The copy is built from the same record with the family's card template.
    GameObject* clone = Instantiate(*from);
    clone->SetActive(true);
    // The copy starts with the name, scale and position of the list card, so it appears exactly on
    // top of it and shows up under the same name in the log.
    clone->SetName(selection->Name());
    clone->transform.SetLocalScale(selection->transform.LocalScale());
    clone->transform.SetPosition(selection->transform.Position());
    _currentCardCloned = clone;
    _state = State::kMovingCard;
    // The list card stops following its record while the copy stands for it. Cancel and the two
    // Remove methods undo this with HideCover and AddDelegateFromProperties.
    source->RemoveDelegateFromProperties();
    source->ShowCover();
    if (KOTRIL_CardEntity* view = ViewOf(clone)) view->Create(record, true);
    StartRoutine(__dressCopy(Ref<GameObject>(clone)));
    Log::Info("Cloning " + selection->Name());
}

// Finds where the copy stands by looking through the slots: 100 in an animal slot, 50 or 0 in a
// special slot, 200 while it is in none and still under the finger.
int KOTRIL_DeckController::CopyPriority(GameObject* copy) const {
    for (const ItemForGame& slot : _locatorAnimals)
        if (slot._card.Get() == copy) return 100;
    for (const ItemForGame& slot : _locatorSpecials)
        if (slot._card.Get() == copy) return SlotPriority(slot._tag);
    return 200;
}

// The copy's build ends after a few frames and sets its own priority: once it has, the copy gets the
// priority of where it stands and loses its buttons.
Routine KOTRIL_DeckController::__dressCopy(Ref<GameObject> copy) {
    while (copy && !Built(copy.Get())) co_await EndOfFrame();
    // The wait also ends when the copy was destroyed during its build, as the reference is then
    // empty.
    if (!copy) co_return;
    KOTRIL_CardEntity* view = ViewOf(copy.Get());
    if (!view) co_return;
    view->HideDestroyButton();
    view->DisableFeeding();
    if (auto* special = copy->GetComponent<KOTRIL_CardSpecialEntity>()) special->HideInfoButton();
    if (auto* black = copy->GetComponent<KOTRIL_CardBlackEntity>()) black->HideInfoButton();
    // Worked out after the wait, because the copy may have been dropped into a slot while it was
    // building.
    view->SetPriority(CopyPriority(copy.Get()));
}

void KOTRIL_DeckController::Drop(ItemForGame& slot) {
    GameObject* selection = _currentCardSelected.Get();
    GameObject* clone = _currentCardCloned.Get();
    // With its collider off, the list card cannot be picked a second time while its copy fills a
    // slot. Removing the copy switches it on again.
    SetSkinCollider(selection, false);
    MoveCardToLocator(clone, slot._locator.Get(), slot._tag);
    KOTRIL_CardEntity* view = ViewOf(selection);
    slot._sourcecard = selection;
    slot._properties = view ? view->Properties() : nullptr;
    slot._card = clone;
    if (slot._locator) clone->transform.SetLocalRotation(slot._locator->transform.LocalRotation());
    if (slot._button) slot._button->SetActive(true);
    for (int index : _currentItems)
        if (index >= 0 && index < static_cast<int>(_allItems.size()) &&
            _allItems[static_cast<std::size_t>(index)]._card.Get() == selection) {
            // This index goes stale when the filters re-sort the items, so removal looks the item
            // up by _properties instead.
            slot._indexItem = index;
            break;
        }
    _currentCardSelected.Reset();
    _currentCardCloned.Reset();
    // Must come after slot._card is set; before that, CopyPriority would not find the copy in a
    // slot and would answer 200.
    if (KOTRIL_CardEntity* copy = ViewOf(clone)) copy->SetPriority(CopyPriority(clone));
    EndDrag();
}

// Undoes the drag step by step: the marks from StepIdle, the cover and delegate from MakeClone,
// and the _selected flag from HandleOnDisableScroll.
void KOTRIL_DeckController::Cancel() {
    GameObject* selection = _currentCardSelected.Get();
    if (ItemDef* item = ItemOfCard(selection)) item->_dontDestroyIt = item->_used = false;
    if (KOTRIL_CardEntity* view = ViewOf(selection)) {
        view->HideCover();
        view->AddDelegateFromProperties();
        if (view->Properties()) view->Properties()->_selected = false;
    }
    Log::Info("Deselected " + (selection ? selection->Name() : std::string()));
    _currentCardSelected.Reset();
    if (_currentCardCloned) Object::Destroy(_currentCardCloned.Get());
    _currentCardCloned.Reset();
    EndDrag();
}

// Shared end of Drop and Cancel. The slots must be in their final state before this call, since
// the saved list of IDs is read from them.
void KOTRIL_DeckController::EndDrag() {
    _state = State::kIdle;
    // The scroll list takes scrolling back itself when the finger lifts.
    DumpCardsSelected();
    SaveCardsIdSelected();
}

// Returns a pointer into the given list, or null when no free slot is close enough.
KOTRIL_DeckController::ItemForGame* KOTRIL_DeckController::FindNearLocator(GameObject* card,
                                                                           std::vector<ItemForGame>& list) {
    if (!card) return nullptr;
    float best = 9999999;
    ItemForGame* chosen = nullptr;
    const Vector3 at = card->transform.Position();
    for (ItemForGame& slot : list) {
        if (!slot.IsFree() || !slot._locator) continue;
        const Vector3 to = slot._locator->transform.Position();
        const float d = std::sqrt((at.x - to.x) * (at.x - to.x) + (at.y - to.y) * (at.y - to.y) +
                                  (at.z - to.z) * (at.z - to.z));
        // The slot must be less than 1 unit away, z included. With free slots at 0.8 and 0.5 the
        // second wins; at equal distance the earlier one stays.
        if (d < 1.0f && d < best) {
            best = d;
            chosen = &slot;
        }
    }
    if (chosen) Log::Info("Distance from " + chosen->_locator->Name() + ": " + std::to_string(best));
    return chosen;
}

// ---- The glide

void KOTRIL_DeckController::MoveCardToLocator(GameObject* card, GameObject* locator, const std::string& tag) {
    if (!card || !locator) return;
    // The controller runs the glide: it outlives the copy it moves.
    StartRoutine(__moveCardToLocator(Ref<GameObject>(card), locator->transform.Position(), tag));
}

Routine KOTRIL_DeckController::__moveCardToLocator(Ref<GameObject> card, Vector3 pt2, std::string tag) {
    if (!card) co_return;
    const Vector3 pt1 = card->transform.Position();
    const Vector3 way = pt2 - pt1;
    const float length = std::sqrt(way.x * way.x + way.y * way.y + way.z * way.z);
    float t = 0;
    for (;;) {
        if (!card) co_return;  // removed from its slot meanwhile
        // t grows by 5 per second and the glide ends when it passes 1, about 0.2 seconds after the
        // start.
        t += Time::deltaTime * 5;
        if (t > 1) break;
        // t also serves as the distance covered, capped by the length. For a way of 0.5 and frames
        // of 0.02 seconds the card advances 0.1 per frame, arrives after about five, then waits
        // for t to pass 1.
        const float step = std::min(t, length);
        // A copy released exactly on the locator has length 0, and the test avoids dividing by it.
        card->transform.SetPosition(length > 0 ? pt1 + way * (step / length) : pt2);
        co_await EndOfFrame();
    }
    if (!card) co_return;
    // Sets the exact end point, which also covers a long first frame that leaves the loop before
    // any move.
    card->transform.SetPosition(pt2);
    KOTRIL_CardEntity* view = ViewOf(card.Get());
    const CardRef record = view ? view->Properties() : nullptr;
    const bool special =
        card->GetComponent<KOTRIL_CardSpecialEntity>() || card->GetComponent<KOTRIL_CardBlackEntity>();
    if (!special) {
        if (view) view->SetPriority(100);
        co_return;
    }
    if (view) view->SetPriority(SlotPriority(tag));
    // Only a copy still standing in a special slot is consumed at match start.
    for (const ItemForGame& slot : _locatorSpecials)
        if (slot._card.Get() == card.Get()) {
            // The record is noted after the glide, not at the drop. A copy removed on the way is
            // therefore not added.
            if (slot._properties) _cardsToDelete.push_back(slot._properties);
            break;
        }
}

// ---- Removing cards from the slots

void KOTRIL_DeckController::RemoveCardAnimalByIndex(int index) {
    // Reverses Drop for an animal slot: frees the list card, destroys the copy and saves the
    // shorter selection. An index out of range is ignored.
    if (index < 0 || index >= static_cast<int>(_locatorAnimals.size())) return;
    ItemForGame& slot = _locatorAnimals[static_cast<std::size_t>(index)];
    ItemDef* item = ItemOfRecord(slot._properties);
    // The list card may have been destroyed and made again while scrolling; the item then supplies
    // its present view.
    if (!slot._sourcecard && item) slot._sourcecard = item->_card;
    _touch = false;
    if (slot.IsFree()) return;
    // The item is found by the slot's record: the filters re-sort the items and move their indices.
    if (item) {
        item->_dontDestroyIt = item->_used = false;
        if (KOTRIL_CardEntity* view = ViewOf(item->_card.Get())) {
            view->HideCover();
            // A card made again after scrolling already follows its record; the view subscribes once.
            view->AddDelegateFromProperties();
        }
    }
    if (slot._properties) slot._properties->_selected = false;
    if (slot._sourcecard) SetSkinCollider(slot._sourcecard.Get(), true);
    if (slot._button) slot._button->SetActive(false);
    // A glide or __dressCopy still running for this copy sees its reference go empty and stops.
    Object::Destroy(slot._card.Get());
    slot._card.Reset();
    slot._properties.reset();
    slot._sourcecard.Reset();
    slot._indexItem = 0;
    DumpCardsSelected();
    // Saved after the slot is cleared, or the removed card's ID would still be handed to the
    // match.
    SaveCardsIdSelected();
}

// Does the same as for animals and also takes the record off _cardsToDelete, so that
// RemoveSpecialCardsUsed does not destroy a card that was taken back.
void KOTRIL_DeckController::RemoveCardSpecialByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(_locatorSpecials.size())) return;
    ItemForGame& slot = _locatorSpecials[static_cast<std::size_t>(index)];
    _touch = false;
    ItemDef* item = ItemOfRecord(slot._properties);
    if (!slot._sourcecard && item) slot._sourcecard = item->_card;
    // Records reach _cardsToDelete at the end of a glide. While it is empty the request is ignored
    // and the copy stays in its slot.
    if (slot.IsFree() || _cardsToDelete.empty()) return;
    if (GameObject* source = slot._sourcecard.Get()) {
        if (KOTRIL_CardEntity* view = ViewOf(source)) {
            view->HideCover();
            view->AddDelegateFromProperties();
        }
        SetSkinCollider(source, true);
    }
    // Keeps the record beyond the reset of slot._properties below, as the search in _cardsToDelete
    // still needs it.
    const CardRef record = slot._properties;
    if (record) record->_selected = false;
    slot._sourcecard.Reset();
    slot._properties.reset();
    if (slot._button) slot._button->SetActive(false);
    for (auto it = _cardsToDelete.begin(); it != _cardsToDelete.end(); ++it)
        if (*it == record) {
            _cardsToDelete.erase(it);
            break;
        }
    Object::Destroy(slot._card.Get());
    slot._card.Reset();
    DumpCardsSelected();
    SaveCardsIdSelected();
}

// ---- The hand-over

std::string KOTRIL_DeckController::CardsIdSelected() const {
    // Puts "@" before each ID, animals first, then specials, in slot order, and skips empty slots.
    // Cards 12 and 7 with a free slot between them give "@12@7"; no cards give an empty text.
    std::string text;
    for (const auto* slots : {&_locatorAnimals, &_locatorSpecials})
        for (const ItemForGame& slot : *slots) {
            KOTRIL_CardEntity* view = ViewOf(slot._card.Get());
            if (view && view->Properties()) text += "@" + std::to_string(view->Properties()->ID());
        }
    return text;
}

void KOTRIL_DeckController::SaveCardsIdSelected() {
    if (KOTRIL_GameData* game = KOTRIL_GameData::Instance()) game->MatchCardsId(CardsIdSelected());
}

void KOTRIL_DeckController::DumpCardsSelected() const {
    Log::Info("Card selected: ");
    // Numbers the occupied slots one after another, so the figure in the log is not the slot's
    // index.
    int n = 1;
    for (const auto* slots : {&_locatorAnimals, &_locatorSpecials})
        for (const ItemForGame& slot : *slots)
            if (slot._card) Log::Info(std::to_string(n++) + ": " + slot._card->Name());
}

void KOTRIL_DeckController::RemoveSpecialCardsUsed() {
    // Black cards stay: their uses are counted by the match.
    const std::vector<CardRef> used = _cardsToDelete;
    // Walks a copy of the list and starts a separate __destroyCard for each record, none waiting
    // for another. Type 41 is still destroyed, type 42 stays.
    for (const CardRef& record : used)
        if (record && static_cast<int>(record->Type()) <= 41) StartRoutine(__destroyCard(record, true));
}
