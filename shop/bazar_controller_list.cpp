// The shop's rows: filling a row for a list position, the card views that come and go with the window,
// the per-frame price colours and filter marks, and the info buttons.
#include <cmath>

#include "cards/card_black_entity.h"
#include "cards/card_bustina_entity.h"
#include "cards/card_entity.h"
#include "cards/card_special_entity.h"
#include "core/form_message_box.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "shop/bazar_controller.h"
#include "shop/bazar_deck_item_template.h"
#include "shop/pieces/bazar_user_monay.h"

namespace {

using Grender = KOTRIL_CardProperties::AAcard_Grender;

using ListScreen::ViewOf;

// A special, black or pack view: its info button shown.
template <class View>
void DressBonus(GameObject* card) {
    if (auto* view = card->GetComponent<View>()) view->ShowInfoButton();
}

// Besides being a colour, this is how ColourLabels remembers that a price was already marked as
// too high.
const Color kRed{1, 0, 0, 1};
const Color kYellow{1, 1, 0, 1};

}  // namespace

// ---- Entries

void KOTRIL_BazarController::ItemDef::CreateCard(bool /*deckManagement*/, bool /*enableFeeding*/,
                                                 const Template& templateBlackCard,
                                                 const Template& templateAnimalCard,
                                                 const Template& templateSpecialCard,
                                                 const Template& templatePackCard) {
    if (!_properties) return;
    // An entry never has two views.
    if (_card) {
        // The old view is destroyed whatever _dontDestroyIt says; ReleaseCard is the one that
        // takes the flag into account.
        Object::Destroy(_card.Get());
        _card.Reset();
    }
    const Grender family = _properties->Grender();
    // One template per family, with male and female sharing the animal one. Any other family has
    // none, and the entry is left without a view.
    const Template* source = family == Grender::kSpecial                              ? &templateSpecialCard
                             : family == Grender::kBlack                              ? &templateBlackCard
                             : family == Grender::kBustine                            ? &templatePackCard
                             : family == Grender::kMale || family == Grender::kFemale ? &templateAnimalCard
                                                                                      : nullptr;
    if (!source) {
        Log::Warning("Errore carta non creata!");
        return;
    }
    GameObject* card = Instantiate(*source);
    if (!card) return;
    card->SetActive(true);
    if (KOTRIL_CardEntity* view = ViewOf(card)) {
        // The view gets its record first; the info button, feeding and progress bar are set on it
        // afterwards.
        view->Create(_properties, true);
        if (family == Grender::kSpecial)
            DressBonus<KOTRIL_CardSpecialEntity>(card);
        else if (family == Grender::kBlack)
            DressBonus<KOTRIL_CardBlackEntity>(card);
        else if (family == Grender::kBustine)
            DressBonus<KOTRIL_CardBustinaEntity>(card);
        else
            view->DisableFeeding();
        view->HideDestroyButton();
        if (family == Grender::kMale || family == Grender::kFemale) view->ExpShowProgressBar();
    }
    card->transform.SetLocalScale({0.48f, 0.48f, 1});
    // Parked far away until CustomizeListObject puts it on its row. The scale above is replaced
    // there as well.
    card->transform.SetPosition({1000, 1000, 0});
    _card = card;
}

void KOTRIL_BazarController::ItemDef::ReleaseCard() {
    ListScreen::ReleaseCard(_card, _dontDestroyIt);
}

// Goes from list position to entry in two steps: _currentItems gives the index, _allItems the
// entry. Both are range-checked, so a position outside the present filter gives null. The pointer
// leads into _allItems and must not be kept once that changes.
KOTRIL_BazarController::ItemDef* KOTRIL_BazarController::ItemAtPosition(int position) {
    if (position < 0 || position >= VisibleCount()) return nullptr;
    const int index = _currentItems[static_cast<std::size_t>(position)];
    if (index < 0 || index >= static_cast<int>(_allItems.size())) return nullptr;
    return &_allItems[static_cast<std::size_t>(index)];
}

const KOTRIL_BazarController::ItemDef* KOTRIL_BazarController::ItemAt(int position) const {
    // Casting const away does no harm here, because the lookup changes nothing and the result is
    // handed out as const again.
    return const_cast<KOTRIL_BazarController*>(this)->ItemAtPosition(position);
}

// The cached rows stand for consecutive positions from firstCachedItem on. With a first item of 5,
// position 7 is row 2. Positions before or after the cached rows give null.
GameObject* KOTRIL_BazarController::RowOf(int position) const {
    const int first = _window.firstCachedItem;
    if (first < 0 || position < first) return nullptr;
    const auto at = static_cast<std::size_t>(position - first);
    return at < _window.cachedContentItems.size() ? _window.cachedContentItems[at].Get() : nullptr;
}

// ---- The list

void KOTRIL_BazarController::OnScroll(UIScrollableArea* /*area*/) {
    // Scrolling moves the window over an unchanged list, so no refill is asked for.
    UpdateListGraphics(false);
}

void KOTRIL_BazarController::UpdateListGraphics(bool refill) {
    // Collected anew on each update, since the rows in the window may have changed.
    _itemButtons.clear();
    _window.Update(refill, VisibleCount());
    // The buy buttons of the rows that stayed filled.
    for (auto& row : _window.cachedContentItems)
        if (row)
            if (GameObject* buy = row->Find("BazarInfo/ButtonBuy")) _itemButtons.emplace_back(buy);
}

// The position is looked up in the present _currentItems. Once a filter has rebuilt that list, the
// views of the old one can't be found this way, which is why RunFilter releases the views of all
// entries itself.
void KOTRIL_BazarController::ReleasePosition(int position) {
    ItemDef* item = ItemAtPosition(position);
    if (!item || !item->_card) return;
    if (KOTRIL_CardEntity* view = ViewOf(item->_card.Get())) view->SetAnimal(nullptr, false);
    // Taken off its parent before the release, so a view that outlives it does not stay in the
    // list.
    item->_card->SetParent(nullptr);
    item->ReleaseCard();
}

// Fills one row for a list position. Rows are used again for other entries, so whatever depends on
// the entry has to be set both ways, on and off.
void KOTRIL_BazarController::CustomizeListObject(GameObject* row, int itemId) {
    if (!row) return;
    // Rows run along x: position 3 lies at three times itemStride.
    row->transform.SetLocalPosition({itemStride * static_cast<float>(itemId), 0, 0});
    ItemDef* item = ItemAtPosition(itemId);
    auto* holder = row->GetComponent<KOTRIL_BazarDeckItemTemplate>();
    // Cleared first, so that a row that ends up without an entry or without its info part does not
    // answer for the entry it showed before.
    if (holder) holder->_properties = -1;
    if (!item) return;
    item->CreateCard(false, false, _templateBlackCard, _templateAnimalCard, _templateSpecialCard,
                     _templatePackCard);
    GameObject* card = item->_card.Get();
    if (card) {
        card->SetActive(true);
        if (KOTRIL_CardEntity* view = ViewOf(card)) view->RestoreAnimal();
        card->transform.SetLocalScale({0.35f, 0.35f, 1});
        // The card becomes a sibling of the row, not its child. It is therefore placed from the
        // row's world position, and ReleasePosition has to remove it separately.
        card->SetParent(row->Parent());
        card->transform.SetPosition(row->transform.Position() + Vector3{1.26f, -1.38f, 0});
    }

    const BazarCard& offer = item->_bazarInfo;
    GameObject* info = row->Find("BazarInfo");
    if (!info) return;
    if (GameObject* discount = info->Find("Discount")) {
        discount->SetActive(offer._discount != 0);
        if (auto* sprite = discount->GetComponent<Sprite>()) {
            // The badge's own picture stands for the amounts without a picture of their own.
            const bool own = offer._discount % 10 == 0 && offer._discount >= 10 && offer._discount <= 90;
            // A discount of 30 shows "Ico_Discount30"; 35 or 100 shows the plain "Ico_Discount".
            sprite->SetSprite(own ? "Ico_Discount" + std::to_string(offer._discount) : "Ico_Discount");
        }
    }
    if (GameObject* mark = info->Find("New"))
        if (auto* sprite = mark->GetComponent<Sprite>()) sprite->SetEnabled(offer._new);
    TextMesh* price = nullptr;
    if (GameObject* text = info->Find("SkinPrice/Text")) {
        price = text->GetComponent<TextMesh>();
        if (price) {
            price->SetText(std::to_string(offer._price));
            // A row used again may still carry the red of its last offer. Prices start white, and
            // ColourLabels turns red those that the balance does not cover.
            price->color = Color::White();
        }
    }
    // Watched by ColourLabels from the next frame on. An entry without a view leaves the card
    // reference empty, and the record is then dropped there.
    _prizeOnScene.push_back({Ref<GameObject>(card), Ref<TextMesh>(price), offer});
    const int index = _currentItems[static_cast<std::size_t>(itemId)];
    // The index into _allItems, not the list position; ItemOfButton reads it back when a button is
    // pressed.
    if (holder) holder->_properties = index;
    if (GameObject* buy = info->Find("ButtonBuy")) {
        if (auto* touch = buy->GetComponent<TouchItem>()) {
            Ref<GameObject> button(buy);
            // The row's earlier handler goes first. Without this each refill would add another,
            // and one press would run HandleBuyButton several times.
            touch->OnClick.Remove(this, row);
            touch->OnClick.Add(this, row, [this, button] { HandleBuyButton(button.Get()); });
        }
    }
    if (GameObject* more = info->Find("ButtonInfo")) {
        more->SetActive(item->_properties && HasInfoButton(*item->_properties));
        if (auto* touch = more->GetComponent<TouchItem>()) {
            Ref<GameObject> button(more);
            touch->OnClick.Remove(this, row);
            touch->OnClick.Add(this, row, [this, button] { HandleInfoButton(button.Get()); });
        }
    }
    SceneManager::ReleaseUnusedResources();
}

// Puts the views out of sight and off their rows but destroys none: the entries keep them until
// they are released.
void KOTRIL_BazarController::Reset() {
    for (auto& item : _allItems) {
        GameObject* card = item._card.Get();
        if (!card) continue;
        const Vector3 at = card->transform.Position();
        card->transform.SetPosition({9999, 9999, at.z});
        card->SetActive(false);
        if (KOTRIL_CardEntity* view = ViewOf(card)) view->SetAnimal(nullptr, false);
        card->SetParent(nullptr);
    }
    // Scrolls without the event, so OnScroll does not update the rows while RunFilter is still
    // rebuilding the list.
    if (_scrollableArea) _scrollableArea->SetScrollPercentWithoutEvent(0);
}

// ---- Per frame

void KOTRIL_BazarController::Update() {
    if (_messageBox || _tutorial) return;
    ColourLabels();
}

void KOTRIL_BazarController::ColourLabels() {
    // Ordered by filter value, since _filter picks the label below. A new filter needs its label
    // at the matching place here and a higher limit in that check.
    const Ref<TextMesh>* labels[] = {
        &kTextAll,        &kTextByAcqua,     &kTextByAdult,    &kTextByAnfibi,  &kTextByBlacks,
        &kTextByEvoluted, &kTextByExp,       &kTextByInsetti,  &kTextByPet,     &kTextByPreistorici,
        &kTextBySpecials, &kTextByTerrestri, &kTextByVolatili, &kTextByBustine, &kTextByNew,
        &kTextByLegend,   &kTextByPiuForti,  &kTextByComuni};
    // Whitening them all first removes the mark of the filter chosen before.
    for (const Ref<TextMesh>* label : labels)
        if (TextMesh* text = label->Get()) text->color = Color::White();

    // Runs backwards and stops after erasing one record whose card is gone. The records before it
    // are looked at on a later frame, so three such records take three passes.
    for (std::size_t i = _prizeOnScene.size(); i-- > 0;) {
        PriceOnScene& watched = _prizeOnScene[i];
        if (!watched._card) {
            _prizeOnScene.erase(_prizeOnScene.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        TextMesh* text = watched._text.Get();
        if (!text) continue;
        const bool affordable = KOTRIL_BazarUserMonay::WeCanBuyIt(watched._info._price);
        // Acts only on a change between white and red, so each change is logged once and not on
        // every frame. A balance that grows turns red prices white again without a refill.
        if (!affordable && text->color == Color::White()) {
            text->color = kRed;
            Log::Info("RED " + watched._info._data);
        } else if (affordable && text->color == kRed) {
            text->color = Color::White();
            Log::Info("WHITE " + watched._info._data);
        }
    }
    // The filter values index the labels in the order above.
    if (_filter >= 0 && _filter < 18)
        if (TextMesh* text = labels[_filter]->Get()) text->color = kYellow;
}

// ---- Info buttons

KOTRIL_BazarController::ItemDef* KOTRIL_BazarController::ItemOfButton(GameObject* button) {
    // Climbs from the button through its parents. The first holder decides, even if its row shows
    // nothing: its -1 then gives null.
    for (GameObject* g = button; g; g = g->Parent())
        if (auto* holder = g->GetComponent<KOTRIL_BazarDeckItemTemplate>()) {
            const int index = holder->_properties;
            if (index < 0 || index >= static_cast<int>(_allItems.size())) return nullptr;
            return &_allItems[static_cast<std::size_t>(index)];
        }
    return nullptr;
}
