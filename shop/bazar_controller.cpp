/*
 * Brings the shop scene up and keeps it consistent while boxes open and close. A starting routine
 * reads the catalogue from a resource or the server, checks each `card` element, collects the
 * accepted offers in `_cards`, and turns those the dungeon mission admits into entries of
 * `_allItems`, a frame at a time. The filters then choose which entries the row window shows.
 * Boxes share one slot, `_messageBox`, and their presses run through `_boxOK` and `_boxClose`, so
 * a box must be forgotten before the next one takes the slot.
 */
#include "shop/bazar_controller.h"

#include <pugixml.hpp>

#include "cards/card_black_entity.h"
#include "cards/card_entity.h"
#include "cards/card_special_entity.h"
#include "core/form_message_box.h"
#include "core/game_loading.h"
#include "core/model/game_data.h"
#include "core/music_manager.h"
#include "core/tutorial.h"
#include "dungeon/model/dungeon_missions.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/formats/number.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/touch_item.h"
#include "server/model/offline_deck.h"
#include "server/request.h"
#include "shop/pieces/bazar_buy_cards.h"
#include "shop/pieces/purchase_keeper.h"

namespace {

using ListScreen::SetCollider;
using ListScreen::SetSkinCollider;

// The `cards` element of a catalogue reply, after its message and error have been looked at; a
// negative or unreadable error id goes to `error`.
pugi::xml_node CatalogueCards(const pugi::xml_node& root, int* error) {
    // A reply with another root yields a null node, whose children iterate as an empty range: the
    // catalogue is then empty, but no error is reported.
    if (std::string_view(root.name()) != "result") return {};
    if (root.child("message")) DebugConsole::LogWarning(XmlInnerText(root));
    if (const pugi::xml_node node = root.child("error")) {
        DebugConsole::LogWarning(XmlInnerText(root));
        // Zero and positive ids are only logged and the cards are still read. An id of 3 leaves
        // `*error` as it was, an id of -2 is passed on as -2.
        const Parsed<int> id = XmlAttr::Int(node, "id");
        if (!id.Ok())
            *error = -1;
        else if (id.value < 0)
            *error = id.value;
    }
    return root.child("cards");
}

}  // namespace

// ---- Lifecycle

void KOTRIL_BazarController::Awake() {
    _instance = this;
}

void KOTRIL_BazarController::OnEnable() {
    Subscribe(true);
}

void KOTRIL_BazarController::OnDisable() {
    // Disabling a component does not stop its routines; a frozen shop must not go on with them.
    StopAllRoutines();
    // Both this and the box are given up here, so a box meant to stay open has to be created after
    // the controller has been switched off.
    Subscribe(false);
    ForgetBox(true);
}

void KOTRIL_BazarController::OnDestroy() {
    // A newer controller may already have put itself into `_instance` in its Awake; clearing
    // without the comparison would lose that one.
    if (_instance.Get() == this) _instance.Reset();
    for (auto& item : _allItems)
        if (item._card) Object::Destroy(item._card.Get());
}

// The two branches must mirror each other. The card events are static and outlive this controller,
// so an Add without its Remove would leave them calling a destroyed object.
void KOTRIL_BazarController::Subscribe(bool on) {
    using Self = KOTRIL_BazarController;
    if (on) {
        if (UIScrollableArea* area = _scrollableArea.Get()) area->OnScroll.Add(this, &Self::OnScroll);
        KOTRIL_CardSpecialEntity::OnInfoSpecialCard.Add(this, &Self::HandleSpecialCard_OnInfoSpecialCard);
        KOTRIL_CardBlackEntity::OnInfoSpecialCard.Add(this, &Self::HandleSpecialCard_OnInfoSpecialCard);
    } else {
        if (UIScrollableArea* area = _scrollableArea.Get()) area->OnScroll.Remove(this, &Self::OnScroll);
        KOTRIL_CardSpecialEntity::OnInfoSpecialCard.Remove(this, &Self::HandleSpecialCard_OnInfoSpecialCard);
        KOTRIL_CardBlackEntity::OnInfoSpecialCard.Remove(this, &Self::HandleSpecialCard_OnInfoSpecialCard);
    }
}

void KOTRIL_BazarController::Enabled(bool value) {
    SetEnabled(value);
    SetListTouch(value);
}

void KOTRIL_BazarController::SetListTouch(bool on) {
    for (auto& button : _itemButtons) SetCollider(button.Get(), on);
    for (auto& item : _allItems) SetSkinCollider(item._card.Get(), on);
    for (auto& button : _buttons) SetCollider(button.Get(), on);
    SetCollider(_coinStoreButton.Get(), on);
    if (_scrollableArea) SetCollider(_scrollableArea->GetGameObject(), on);
    // Under the contents only objects with a TouchItem are switched; other colliders there keep
    // their state.
    if (GameObject* contents = _contents.Get())
        contents->Visit([on](GameObject* g) {
            if (g->GetComponent<TouchItem>()) SetCollider(g, on);
            return true;
        });
}

void KOTRIL_BazarController::Start() {
    KOTRIL_MusicManager::Cards();
    // A purchase an earlier visit or run left unsettled is settled while the player shops.
    KOTRIL_PurchaseKeeper::Resume();
    if (KOTRIL_GameData* game = KOTRIL_GameData::Instance()) game->MatchCardsId("");

    _window.area = _scrollableArea;
    _window.rowTemplate = _templateItem;
    _window.fill = [this](GameObject* row, int position) { CustomizeListObject(row, position); };
    _window.release = [this](int position) { ReleasePosition(position); };
    // One row is instantiated just to be measured, then destroyed. A width of 2 gives a stride of
    // 2.25; without a scroll area the stride keeps its initial 1.
    if (UIScrollableArea* area = _scrollableArea.Get()) {
        GameObject* probe = Instantiate(_templateItem, area->contentContainer.Get());
        // Rows stand a little apart.
        itemStride = ListWindow::WidthOf(probe) + 0.25f;
        Object::Destroy(probe);
    }
    _window.itemStride = itemStride;
    // The rows are made once the area, template, callbacks and stride are in place, and before the
    // routine that loads offers to fill them.
    _window.MakeRows();
    StartRoutine(__createFromDeck());
}

// ---- The catalogue

int KOTRIL_BazarController::Discounted(int price, int discount) {
    if (discount == 0) return price;
    // The cast drops the fraction of the reduction, so rounding goes towards the higher price: 10
    // percent of 99 is 9.9, 9 is taken off and 90 remains.
    const float share = static_cast<float>(discount) / 100.0f;
    return price - static_cast<int>(share * static_cast<float>(price));
}

std::optional<KOTRIL_BazarController::BazarCard> KOTRIL_BazarController::ReadOffer(
    const pugi::xml_node& card) {
    // An offer lacking one of these attributes is dropped without a warning. `discount` is not
    // among them because it is optional.
    for (const char* name : {"data", "price", "new", "legend", "incompatible", "file"})
        if (!card.attribute(name)) return std::nullopt;
    BazarCard offer;
    offer._data = card.attribute("data").value();
    offer._file = card.attribute("file").value();
    const Parsed<int> price = XmlAttr::Int(card, "price");
    const Parsed<bool> isNew = XmlAttr::Bool(card, "new");
    const Parsed<bool> legend = XmlAttr::Bool(card, "legend");
    const Parsed<bool> incompatible = XmlAttr::Bool(card, "incompatible");
    // A missing or empty discount counts as 0, while text that is no number rejects the whole
    // offer.
    const std::string discountText = card.attribute("discount").value();
    const Parsed<int> discount =
        discountText.empty() ? Parsed<int>{ParseStatus::kOk, 0} : Number::ParseInt(discountText);
    if (!price.Ok() || !isNew.Ok() || !legend.Ok() || !incompatible.Ok() || !discount.Ok()) {
        DebugConsole::LogWarning("Offer skipped, a value does not read: " + offer._data);
        return std::nullopt;
    }
    if (incompatible.value) {
        DebugConsole::LogWarning("Incompatible card: " + offer._data);
        return std::nullopt;
    }
    // A discount above 100 or a negative price would pay the player for buying.
    if (discount.value < 0 || discount.value > 100 || price.value < 0) {
        DebugConsole::LogWarning("Offer skipped, discount " + discountText + " or price " +
                                 std::to_string(price.value) + " out of range: " + offer._data);
        return std::nullopt;
    }
    offer._discount = discount.value;
    // Only the reduced price is kept, and the affordability check and the purchase both use it:
    // 200 with a discount of 25 becomes 150.
    offer._price = Discounted(price.value, discount.value);
    offer._new = isNew.value;
    offer._leggendario = legend.value;
    if (offer._price < 0) {
        DebugConsole::LogWarning("Offer skipped, negative price: " + offer._data);
        return std::nullopt;
    }
    // The whole line, id first: the purchase sends its catalogue id and level, offline its 17 values.
    KOTRIL_CardProperties probe;
    const bool complete = KOTRIL_OfflineDeck::Split(offer._data, '@').size() >= 18;
    if (!complete || probe.InitFromString(offer._data) < 0 ||
        probe.Grender() == KOTRIL_CardProperties::AAcard_Grender::kNone) {
        DebugConsole::LogWarning("Offer skipped, the card line does not read: " + offer._data);
        return std::nullopt;
    }
    // Nothing is sold that the pack opening cannot open.
    if (probe.Grender() == KOTRIL_CardProperties::AAcard_Grender::kBustine &&
        !KOTRIL_BazarBuyCards::IsPackCount(probe.Attack())) {
        DebugConsole::LogWarning("Offer skipped, a pack of " + std::to_string(probe.Attack()) +
                                 " cards: " + offer._data);
        return std::nullopt;
    }
    return offer;
}

// Does the work of `__parse` in a single call, with the same helpers, but returns the offers and
// leaves `_cards` alone.
std::vector<KOTRIL_BazarController::BazarCard> KOTRIL_BazarController::ParseCatalogue(const std::string& text,
                                                                                      int* error) {
    std::vector<BazarCard> offers;
    int code = 0;
    auto doc = XmlDocument::Parse(text);
    if (!doc) {
        code = -1;
    } else {
        // Offers are collected even when the reply carries a negative error id, so a caller has to
        // look at `error` before using them.
        for (pugi::xml_node card : CatalogueCards(doc->Root(), &code).children("card"))
            if (auto offer = ReadOffer(card)) offers.push_back(std::move(*offer));
    }
    if (error) *error = code;
    return offers;
}

// Appends to `_cards` without clearing it, so a second run would list offers twice. The arguments
// are taken by value because the routine is suspended between cards and must not depend on its
// caller's variables.
Routine KOTRIL_BazarController::__parse(std::string args, ErrorCallback callback) {
    std::string why;
    auto doc = XmlDocument::Parse(args, &why);
    if (!doc) {
        DebugConsole::LogWarning("__parse: " + why);
        if (callback) callback(-1);
        co_return;
    }
    int code = 0;
    const pugi::xml_node cards = CatalogueCards(doc->Root(), &code);
    // Reported before the first wait; the cards are read all the same, and `__createFromDeck`
    // builds no entries once it sees the code.
    if (code < 0 && callback) callback(code);
    for (pugi::xml_node card : cards.children("card")) {
        if (auto offer = ReadOffer(card)) _cards.push_back(std::move(*offer));
        // One element per frame, rejected ones included: a catalogue of 60 takes 60 frames, but no
        // single frame carries the whole work.
        co_await NextFrame();
    }
}

bool KOTRIL_BazarController::ListedUnderMission(const KOTRIL_CardProperties& record) {
    using Grender = KOTRIL_CardProperties::AAcard_Grender;
    // Special and black cards pass whatever the mission is. The other families, packs included, go
    // through the type test below.
    if (record.Grender() == Grender::kSpecial || record.Grender() == Grender::kBlack) return true;
    const KOTRIL_DungeonMissions::Mission* mission = KOTRIL_DungeonMissions::CurrentMission();
    if (!mission) return true;
    const bool filterMission = mission->_type == DungeonMissionType::kEasyFilterCard ||
                               mission->_type == DungeonMissionType::kNormalFilterCard ||
                               mission->_type == DungeonMissionType::kHardFilterCard;
    const int type = static_cast<int>(record.Type());
    // Only the three filter missions restrict the list. With filter types 2 and 5, a record of
    // type 5 is listed and one of type 3 is not.
    return !filterMission || type == mission->_filterCardType1 || type == mission->_filterCardType2;
}

Routine KOTRIL_BazarController::__createFromDeck() {
    co_await WaitForSeconds(1);
    std::string text;
    int error = 0;
    if (KOTRIL_GameData::OFFLINE) {
        text = Resources::LoadText("Xmls/store").value_or("");
    } else {
        HttpTransfer transfer =
            KOTRIL_Request::Post(KOTRIL_Urls::kBazarGetCards, {{"version", KOTRIL_Request::VersionText()}});
        co_await *transfer;
        RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
        // A failed transfer skips the parse and ends in the same error box as a negative code from
        // the reply.
        if (reply.error) {
            DebugConsole::LogError(*reply.error);
            error = -1;
        } else {
            Log::Info(reply.text);
            text = std::move(reply.text);
        }
    }
    if (error == 0) {
        // The lambda is built before the wait: GCC 12 miscompiles a co_await in the expression that builds
        // it.
        ErrorCallback store = [&error](int code) { error = code; };
        RoutineHandle parse = StartRoutine(__parse(std::move(text), std::move(store)));
        // `store` writes to this routine's own `error`, so the parse has to be over before the
        // code is tested below.
        co_await parse;
    }
    // Offers may already be in `_cards` at this point, but no entry is made from them; the box's
    // OK leaves for another scene.
    if (error < 0) {
        ShowMessageBox(39, 100, [] { SceneManager::LoadScene("FakeMainMenu"); });
        co_return;
    }

    Ref<KOTRIL_GameLoading> loading =
        _loadingClosed ? _loadingClosed->GetComponent<KOTRIL_GameLoading>() : nullptr;
    // The step count covers the whole catalogue, so each offer must report exactly one step, the
    // ones the mission leaves out too, or the progress would stop short.
    if (loading) loading->SetMaxSteps(static_cast<int>(_cards.size()));
    for (std::size_t i = 0; i < _cards.size(); ++i) {
        auto record = std::make_shared<KOTRIL_CardProperties>();
        record->InitFromString(_cards[i]._data);
        if (!ListedUnderMission(*record)) {
            if (loading) loading->NextSteps();
            continue;
        }
        ItemDef item;
        // The position in `_cards`, not in `_allItems`: if offer 1 is left out, the entry at
        // position 1 carries index 2.
        item._index = static_cast<int>(i);
        item._name = record->_name;
        item._properties = std::move(record);
        item._bazarInfo = _cards[i];
        _allItems.push_back(std::move(item));
        if (loading) loading->NextSteps();
        // Building is spread over frames, one listed entry each; offers left out cost no frame.
        co_await EndOfFrame();
    }
    if (!_cards.empty()) {
        // The shop opens on the new offers and falls back to another filter when there are none,
        // so that the player does not start with an empty list.
        FilterByNew();
        if (_currentItems.empty()) FilterByComuni();
    }
    if (loading) loading->Hide();
    SceneManager::ReleaseUnusedResources();
}

// Releases the card views only; the entries and their records stay in `_allItems`.
Routine KOTRIL_BazarController::__destroyCurrentCards() {
    co_await EndOfFrame();
    for (auto& item : _allItems) item.ReleaseCard();
}

// ---- Boxes

KOTRIL_FormMessageBox* KOTRIL_BazarController::OpenBox(const Template& source, const std::string& caption,
                                                       const std::string& text, int priority) {
    GameObject* box = Instantiate(source);
    if (!box) return nullptr;
    // Recorded before the box is shown, because the buy button and the result routine tell from
    // this reference whether a box is open.
    _messageBox = box;
    auto* form = box->GetComponent<KOTRIL_FormMessageBox>();
    if (form) {
        form->Priority(priority);
        form->setText(text);
        form->setCaption(caption);
        form->OnOK.Add(this, &KOTRIL_BazarController::HandleBoxCallback_OnOK);
    }
    // Activated last, so that text, caption and handlers are in place when the box appears.
    box->SetActive(true);
    return form;
}

KOTRIL_FormMessageBox* KOTRIL_BazarController::ShowMessageBox(const std::string& caption,
                                                              const std::string& text, int priority,
                                                              std::function<void()> onOK) {
    // Both slots are overwritten, so a close handler left from an earlier box cannot run for this
    // one.
    _boxOK = std::move(onOK);
    _boxClose = nullptr;
    return OpenBox(_templatesDialogMessageBox, caption, text, priority);
}

KOTRIL_FormMessageBox* KOTRIL_BazarController::ShowMessageBoxNoCrystal(const std::string& caption,
                                                                       const std::string& text, int priority,
                                                                       std::function<void()> onOK,
                                                                       std::function<void()> onClose) {
    _boxOK = std::move(onOK);
    _boxClose = std::move(onClose);
    KOTRIL_FormMessageBox* form = OpenBox(_templatesDialogMessageBoxClose, caption, text, priority);
    // Only this kind of box listens to the close event; its OK is connected in OpenBox like that
    // of the others.
    if (form) form->OnCHIUDI.Add(this, &KOTRIL_BazarController::HandleBoxCallback_OnClose);
    return form;
}

// Unlike the overloads taking a caption, this one also takes the touches from the list. The former
// box goes first, since OpenBox would overwrite the only reference to it.
void KOTRIL_BazarController::ShowMessageBox(int id, int priority, std::function<void()> onOK) {
    ForgetBox(true);
    BeginModal();
    ShowMessageBox("", Util_Texts::getText(id), priority, std::move(onOK));
    BlockCardsForBox();
}

void KOTRIL_BazarController::BeginModal() {
    _boxTouches.Begin(_scrollableArea.Get());
}

void KOTRIL_BazarController::BlockCardsForBox() {
    _boxTouches.Hold(
        VisibleCount(),
        [this](int p) {
            // Positions count within the current filter; one without an entry or a created view
            // yields null.
            const ItemDef* item = ItemAt(p);
            return item ? item->_card.Get() : nullptr;
        },
        _contents.Get());
}

// Leaves the open box's events; destroys it too unless it goes by itself.
void KOTRIL_BazarController::ForgetBox(bool destroy) {
    GameObject* box = _messageBox.Get();
    if (!box) return;
    if (auto* form = box->GetComponent<KOTRIL_FormMessageBox>()) {
        form->OnOK.Remove(this, &KOTRIL_BazarController::HandleBoxCallback_OnOK);
        form->OnCHIUDI.Remove(this, &KOTRIL_BazarController::HandleBoxCallback_OnClose);
    }
    if (destroy) Object::Destroy(box);
    _messageBox.Reset();
}

// The box's own press: its handler, or the default one.
void KOTRIL_BazarController::HandleBoxCallback_OnOK() {
    // The handler is moved out and both slots are cleared before it runs, because it may open
    // another box that fills them again; clearing afterwards would wipe the new handlers.
    std::function<void()> handler = std::move(_boxOK);
    _boxOK = nullptr;
    _boxClose = nullptr;
    if (!handler) {
        // The default path gives the list its touches back. A handler passed by the caller
        // replaces that step, so it must restore the screen itself or leave the scene, as the
        // catalogue error does.
        HandleMessageBox_OnOK();
        return;
    }
    // Done before the handler, which may put a new box into `_messageBox`.
    ForgetBox(true);
    handler();
}

void KOTRIL_BazarController::HandleBoxCallback_OnClose() {
    std::function<void()> handler = std::move(_boxClose);
    _boxClose = nullptr;
    // The close handler takes the OK slot and the common path runs it. The original OK handler is
    // thereby discarded, and a close without a handler acts like a default OK.
    _boxOK = handler;
    HandleBoxCallback_OnOK();
}

void KOTRIL_BazarController::HandleMessageBox_OnOK() {
    Enable();
    Enabled(true);
}

// Does not switch the controller on; it only lets go of the box and returns the touches.
// HandleMessageBox_OnOK adds `Enabled(true)` for the rest.
void KOTRIL_BazarController::Enable() {
    ForgetBox(false);
    _boxTouches.Release(_scrollableArea.Get(), [this](int p) {
        if (const ItemDef* item = ItemAt(p)) SetSkinCollider(item->_card.Get(), true);
    });
}

// Runs from `onLoaded` of the card in the purchase question, so the view changes layer once it has
// loaded.
void KOTRIL_BazarController::ChangeCardLayer(KOTRIL_CardEntity* card) {
    if (card) card->SetLayer("FormMessageBox");
}

// ---- First-run messages

void KOTRIL_BazarController::Handle_LoadingOpened() {
    // Offline the choice's tutorial comes on every visit.
    const bool again = _checkTutorial || (!_deckManagement && KOTRIL_GameData::OFFLINE);
    // A result other than zero is the id of a text to show; zero opens no box.
    if (const int box =
            ListScreen::ShowFirstRun(this, again, &KOTRIL_BazarController::HandleTutorial_OnTutorialFinished))
        ShowMessageBox(box, 5);
}

void KOTRIL_BazarController::HandleTutorial_OnTutorialFinished() {
    ListScreen::CloseTutorial(this, _tutorial, &KOTRIL_BazarController::HandleTutorial_OnTutorialFinished,
                              false);
    // While an object with this tag exists the scroll area is left as it is.
    if (!GameObject::FindWithTag("MessageBoxPartitaCreata") && _scrollableArea)
        _scrollableArea->SetEnabled(true);
}
