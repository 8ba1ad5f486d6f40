/*
 * Builds and runs the scrolling list of the player's cards, both for managing the deck and for
 * placing cards in slots. Start prepares the list window and launches __createFromDeck, which
 * fetches the new-card ids, turns the collection into _allItems and applies a first filter.
 * _currentItems holds indexes into _allItems; the window calls back with list positions to fill or
 * release a row, and card objects are made and let go on those calls. An open message box or
 * tutorial pauses Update. Disabling the screen unsubscribes its handlers and asks the server to
 * reset the new-card marks.
 */
#include "deck/deck_controller.h"

#include <algorithm>

#include "cards/card_black_entity.h"
#include "cards/card_entity.h"
#include "cards/card_special_entity.h"
#include "cards/open_deck_screen.h"
#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "core/game_loading.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "core/music_manager.h"
#include "core/tutorial.h"
#include "dungeon/model/dungeon_missions.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/formats/xml.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "server/model/server_protocol.h"
#include "server/request.h"
#include "shop/pieces/purchaser.h"

namespace {

using ListScreen::SetCollider;
using ListScreen::SetSkinCollider;
using ListScreen::ViewOf;

// The player whose cards are listed, when there is one.
KOTRIL_Player* LocalPlayer() {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    return game ? game->Player() : nullptr;
}

// The new-card requests name a real account: never offline, never without a logged-on player.
int NewCardsPlayerId() {
    KOTRIL_Player* player = LocalPlayer();
    if (!player || KOTRIL_GameData::OFFLINE) return -1;
    return player->GetID();
}

// A special or black card of the collection: its info and destroy buttons only while the deck is managed.
template <class View>
GameObject* MakeBonusCard(const Template& source, const std::shared_ptr<KOTRIL_CardProperties>& properties,
                          bool deckManagement) {
    GameObject* card = Instantiate(source);
    card->SetActive(true);
    if (auto* view = card->GetComponent<View>()) {
        view->Create(properties, true);
        if (deckManagement) {
            view->ShowInfoButton();
            card->transform.SetLocalScale({0.48f, 0.48f, 1});
            view->ShowDestroyButton();
        } else {
            view->HideInfoButton();
            view->HideDestroyButton();
        }
    }
    return card;
}

}  // namespace

// ---- Lifecycle

void KOTRIL_DeckController::Awake() {
    _instance = this;
    // The card views ask the open deck screen through these.
    KOTRIL_OpenDeckScreen::IsMessagebox = [] {
        // The hooks are static and may be called after this screen is gone, so they look up
        // _instance on each call instead of capturing this. Without a screen the answer is false.
        KOTRIL_DeckController* deck = _instance.Get();
        return deck && deck->IsMessagebox();
    };
    KOTRIL_OpenDeckScreen::TakeDestroyButton = [](const Ref<GameObject>& button) {
        if (KOTRIL_DeckController* deck = _instance.Get()) deck->destroyButton = button;
    };
}

void KOTRIL_DeckController::OnEnable() {
    Subscribe(true);
}

void KOTRIL_DeckController::OnDisable() {
    Subscribe(false);
    // The box is a separate object, so its handlers are taken off before it is destroyed;
    // otherwise it could still call into a disabled screen.
    if (GameObject* box = _messageBox.Get()) {
        if (auto* form = box->GetComponent<KOTRIL_FormMessageBox>())
            form->OnOK.Remove(this, &KOTRIL_DeckController::HandleMessageBox_OnOK);
        if (auto* twin = box->GetComponent<KOTRIL_FormDoubleMessageBox>()) {
            twin->OnOK.Remove(this, &KOTRIL_DeckController::HandleDoubleMessageBox_OnOK);
            twin->OnNO.Remove(this, &KOTRIL_DeckController::HandleDoubleMessageBox_OnNO);
        }
        // A sale dialog is only destroyed.
        Object::Destroy(box);
        _messageBox.Reset();
    }
    if (NewCardsPlayerId() < 0) return;
    if (IsAlive()) {
        StartRoutine(__resetNewCards());
    } else {
        // The screen closes: no routine can start on it, and the request must still reach the server.
        HttpTransfer transfer = PostResetNewCards();
        // The handler carries its own copy of the transfer and calls a static function, so the
        // reply can be logged without this screen.
        transfer->OnDone([transfer] { LogResetReply(transfer); });
    }
}

void KOTRIL_DeckController::OnDestroy() {
    // Cleared only if it still points here: another deck screen may have registered itself in
    // Awake in the meantime.
    if (_instance.Get() == this) _instance.Reset();
    // Walks the whole collection, not just the filtered list, because an item outside
    // _currentItems may still hold a card.
    for (auto& item : _allItems)
        if (item._card) Object::Destroy(item._card.Get());
}

// The card events are static and outlive the screen, so each Add in the first branch needs its
// matching Remove in the second. A handler added to one branch must be added to the other.
void KOTRIL_DeckController::Subscribe(bool on) {
    using Self = KOTRIL_DeckController;
    if (on) {
        if (UIScrollableArea* area = _scrollableArea.Get()) {
            area->OnScroll.Add(this, &Self::HandleScroll);
            area->OnDisableScroll.Add(this, &Self::HandleOnDisableScroll);
        }
        KOTRIL_CardSpecialEntity::OnInfoSpecialCard.Add(this, &Self::HandleSpecialCard_OnInfoSpecialCard);
        KOTRIL_CardSpecialEntity::OnDestroySpecialCard.Add(this,
                                                           &Self::HandleSpecialCard_OnDestroySpecialCard);
        KOTRIL_CardBlackEntity::OnInfoSpecialCard.Add(this, &Self::HandleSpecialCard_OnInfoSpecialCard);
        KOTRIL_CardBlackEntity::OnDestroySpecialCard.Add(this, &Self::HandleSpecialCard_OnDestroySpecialCard);
        KOTRIL_CardEntity::OnDestroyCard.Add(this, &Self::HandleCard_OnDestroyCard);
        KOTRIL_CardEntity::OnFeedinInAction.Add(this, &Self::KOTRIL_CardEntity_OnFeedinInAction);
    } else {
        if (UIScrollableArea* area = _scrollableArea.Get()) {
            area->OnScroll.Remove(this, &Self::HandleScroll);
            area->OnDisableScroll.Remove(this, &Self::HandleOnDisableScroll);
        }
        KOTRIL_CardSpecialEntity::OnInfoSpecialCard.Remove(this, &Self::HandleSpecialCard_OnInfoSpecialCard);
        KOTRIL_CardSpecialEntity::OnDestroySpecialCard.Remove(this,
                                                              &Self::HandleSpecialCard_OnDestroySpecialCard);
        KOTRIL_CardBlackEntity::OnInfoSpecialCard.Remove(this, &Self::HandleSpecialCard_OnInfoSpecialCard);
        KOTRIL_CardBlackEntity::OnDestroySpecialCard.Remove(this,
                                                            &Self::HandleSpecialCard_OnDestroySpecialCard);
        KOTRIL_CardEntity::OnDestroyCard.Remove(this, &Self::HandleCard_OnDestroyCard);
        KOTRIL_CardEntity::OnFeedinInAction.Remove(this, &Self::KOTRIL_CardEntity_OnFeedinInAction);
    }
}

// Not to be confused with Enable, which lets go of a message box and gives touches back: this one
// switches the component itself together with its cards.
void KOTRIL_DeckController::Enabled(bool value) {
    SetEnabled(value);
    SetSkinColliders(value);
}

void KOTRIL_DeckController::SetSkinColliders(bool on) {
    // A card whose copy stands in a slot stays untouchable: it must not be placed twice.
    for (auto& item : _allItems) SetSkinCollider(item._card.Get(), on && !InSlot(item._properties));
}

// ---- Opening and building the items

void KOTRIL_DeckController::Start() {
    KOTRIL_MusicManager::Cards();
    if (KOTRIL_GameData* game = KOTRIL_GameData::Instance()) game->MatchCardsId("");

    _window.area = _scrollableArea;
    _window.rowTemplate = _templateItem;
    _window.fill = [this](GameObject* row, int position) { CustomizeListObject(row, position); };
    _window.release = [this](int position) { ReleasePosition(position); };
    if (UIScrollableArea* area = _scrollableArea.Get()) {
        // A throwaway row is instantiated only to measure its width, which becomes the distance
        // between list positions.
        GameObject* probe = Instantiate(_templateItem, area->contentContainer.Get());
        itemStride = ListWindow::WidthOf(probe);
        Object::Destroy(probe);
    }
    if (itemStride <= 0) {
        Log::Warning("Deck list row without width: one unit per row");
        // A stride of zero would put all rows at x = 0, on top of each other.
        itemStride = 1;
    }
    _window.itemStride = itemStride;
    // Comes after the area, template, callbacks and stride are set, since the rows are made from
    // them.
    _window.MakeRows();
    StartRoutine(__createFromDeck());
}

// Fetches the new-card ids, then builds one item per listed card, one per frame, and filters last.
// The order matters: each item reads its new mark from _newcards while it is built.
Routine KOTRIL_DeckController::__createFromDeck() {
    co_await EndOfFrame();
    // The lambda is built before the wait: GCC 12 miscompiles a co_await in the expression that builds it.
    std::function<void(std::vector<int>)> store = [this](std::vector<int> ids) {
        _newcards = std::move(ids);
    };
    RoutineHandle newCards = StartRoutine(__getNewCards(std::move(store)));
    co_await newCards;

    KOTRIL_Player* player = LocalPlayer();
    if (_test && player) {
        std::string lines;
        std::size_t start = 0;
        // The test deck is split by hand into lines, dropping carriage returns, blank lines and
        // lines that begin with #. "a\r\n#b\nc" becomes "a\nc\n". The last line needs no newline:
        // its end is set to the text's size, and start then moves past it and ends the loop.
        while (start <= _debugTestCards.size()) {
            std::size_t end = _debugTestCards.find('\n', start);
            if (end == std::string::npos) end = _debugTestCards.size();
            std::string piece = _debugTestCards.substr(start, end - start);
            if (!piece.empty() && piece.back() == '\r') piece.pop_back();
            if (!piece.empty() && piece[0] != '#') lines += piece + "\n";
            start = end + 1;
        }
        player->Deck().CreateDeck(lines);
    }

    // The collection is copied: a sale during the build must not shift the loop.
    std::vector<CardRef> cards;
    if ((player = LocalPlayer())) cards = player->Deck().Cards();
    Ref<KOTRIL_GameLoading> loading =
        _loadingClosed ? _loadingClosed->GetComponent<KOTRIL_GameLoading>() : nullptr;
    if (loading) loading->SetMaxSteps(static_cast<int>(cards.size()));

    const KOTRIL_DungeonMissions::Mission* mission = KOTRIL_DungeonMissions::CurrentMission();
    // Only the filter missions narrow the list, and only for animals; special and black cards stay
    // in whatever their type. With filter types 2 and 5, an animal of type 3 is left out and one
    // of type 5 is kept.
    const bool filterMission = mission && (mission->_type == DungeonMissionType::kEasyFilterCard ||
                                           mission->_type == DungeonMissionType::kNormalFilterCard ||
                                           mission->_type == DungeonMissionType::kHardFilterCard);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const CardRef& record = cards[i];
        if (!record) continue;
        const auto family = record->Grender();
        const bool animal = family != KOTRIL_CardProperties::AAcard_Grender::kSpecial &&
                            family != KOTRIL_CardProperties::AAcard_Grender::kBlack;
        const int type = static_cast<int>(record->Type());
        if (animal && filterMission && type != mission->_filterCardType1 &&
            type != mission->_filterCardType2) {
            // A card left out still counts as a step, because SetMaxSteps was given the size of
            // the whole collection.
            if (loading) loading->NextSteps();
            continue;
        }
        ItemDef item;
        // This is the place in the copied collection, not in _allItems. If card 1 of 0, 1, 2 is
        // filtered out, card 2 keeps _index 2 but sits at _allItems[1].
        item._index = static_cast<int>(i);
        item._properties = record;
        item._name = record->_name;
        item._new = __IsNew(record);
        _allItems.push_back(std::move(item));
        if (loading) loading->NextSteps();
        // One item per frame lets the loading screen show its progress while the list is built.
        co_await EndOfFrame();
    }

    // The first filter runs once _allItems is complete, so it can see each card that was kept.
    if (_deckManagement)
        FilterByAll();
    else
        FilterByExp();
    if (loading) loading->Hide();
    SceneManager::ReleaseUnusedResources();
}

// ---- New-card marks

Routine KOTRIL_DeckController::__getNewCards(std::function<void(std::vector<int>)> callback) {
    // Whenever the routine gives up, here, on a transfer error or on an unreadable reply, the
    // callback is not called and _newcards keeps what it had.
    const int id = NewCardsPlayerId();
    if (id < 0) co_return;
    HttpTransfer transfer =
        KOTRIL_Request::Post(KOTRIL_Urls::kGetNewCards, {{"user_id", std::to_string(id)}});
    co_await *transfer;
    if (!transfer->Error().empty()) {
        DebugConsole::LogError(transfer->Error());
        co_return;
    }
    Log::Info("__getNewCards:");
    Log::Reply(transfer->Text());
    std::optional<std::vector<int>> ids = ReadNewCards(transfer->Text());
    if (ids && callback) callback(std::move(*ids));
}

// Tells "no usable answer" from "no new cards": nullopt means the reply did not parse or its root
// is not "result", while a valid reply without cards gives an empty list. An error element is
// logged but does not stop the reading of the cards.
std::optional<std::vector<int>> KOTRIL_DeckController::ReadNewCards(const std::string& reply) {
    auto doc = XmlDocument::Parse(reply);
    if (!doc) return std::nullopt;
    const pugi::xml_node root = doc->Root();
    if (std::string_view(root.name()) != "result") return std::nullopt;
    if (const pugi::xml_node error = root.child("error")) {
        const auto code = XmlAttr::Int(error, "id");
        if (code.Ok() && code.value < 0)
            DebugConsole::LogError(KOTRIL_ServerProtocol::ReturnStringError(code.value));
    }
    // Only the ids that read as numbers: an empty slot would mark a card of id 0.
    std::vector<int> ids;
    for (pugi::xml_node card : root.children("card_id")) {
        const auto value = XmlAttr::Int(card, "value");
        // value="12" is kept, value="x7" is dropped with a warning, and an element with no value
        // at all is dropped silently.
        if (value.Ok())
            ids.push_back(value.value);
        else if (card.attribute("value"))
            Log::Warning("__getNewCards: card id is no number");
    }
    return ids;
}

// Sends whatever id it finds, so callers first check that NewCardsPlayerId is not negative; -1
// would otherwise go out as a user id.
HttpTransfer KOTRIL_DeckController::PostResetNewCards() {
    return KOTRIL_Request::Post(KOTRIL_Urls::kResetNewCards,
                                {{"user_id", std::to_string(NewCardsPlayerId())}});
}

void KOTRIL_DeckController::LogResetReply(const HttpTransfer& transfer) {
    if (!transfer->Error().empty()) {
        DebugConsole::LogError(transfer->Error());
        return;
    }
    Log::Info("__resetNewCards:");
    Log::Reply(transfer->Text());
}

Routine KOTRIL_DeckController::__resetNewCards() {
    if (NewCardsPlayerId() < 0) co_return;
    HttpTransfer transfer = PostResetNewCards();
    co_await *transfer;
    LogResetReply(transfer);
}

Routine KOTRIL_DeckController::__destroyCurrentCards() {
    // Waits for the end of the frame, so code still running in this one finds its cards in place.
    co_await EndOfFrame();
    for (auto& item : _allItems) item.ReleaseCard();
}

// Runs after each window update, because scrolling creates cards anew and their marks have to be
// set again. Positions without a card are skipped, and marks are only switched on here, never off.
void KOTRIL_DeckController::ApplyNewIcon() {
    for (int index : _currentItems) {
        if (index < 0 || index >= static_cast<int>(_allItems.size())) continue;
        const ItemDef& item = _allItems[static_cast<std::size_t>(index)];
        KOTRIL_CardEntity* view = ViewOf(item._card.Get());
        if (!view || !__IsNew(item._properties)) continue;
        if (GameObject* mark = view->ObjectNew()) mark->SetActive(true);
    }
}

// ---- The list

void KOTRIL_DeckController::HandleScroll(UIScrollableArea* /*area*/) {
    UpdateListGraphics(false);
}

void KOTRIL_DeckController::UpdateListGraphics(bool refill) {
    _window.Update(refill, static_cast<int>(_currentItems.size()));
    ApplyNewIcon();
    SceneManager::ReleaseUnusedResources();
}

// Two lookups lead from a list position to an item. With _currentItems {4, 0, 7}, position 2 gives
// _allItems[7] and position 3 gives null. The pointer goes into a vector, so it must not be kept
// while items are being added.
KOTRIL_DeckController::ItemDef* KOTRIL_DeckController::ItemAtPosition(int position) {
    if (position < 0 || position >= static_cast<int>(_currentItems.size())) return nullptr;
    const int index = _currentItems[static_cast<std::size_t>(position)];
    if (index < 0 || index >= static_cast<int>(_allItems.size())) return nullptr;
    return &_allItems[static_cast<std::size_t>(index)];
}

const KOTRIL_DeckController::ItemDef* KOTRIL_DeckController::ItemAt(int position) const {
    // The cast only shares the lookup above, which changes nothing itself.
    return const_cast<KOTRIL_DeckController*>(this)->ItemAtPosition(position);
}

void KOTRIL_DeckController::ReleasePosition(int position) {
    ItemDef* item = ItemAtPosition(position);
    if (!item || !item->_card) return;
    // The picture is dropped while the view still exists; CustomizeListObject calls RestoreAnimal
    // in case the same card is shown again.
    if (KOTRIL_CardEntity* view = ViewOf(item->_card.Get())) view->SetAnimal(nullptr, false);
    // Detached first, so a card that _dontDestroyIt keeps alive does not stay behind in the list.
    item->_card->SetParent(nullptr);
    item->ReleaseCard();
}

// The window's fill callback: places the row, makes or reuses the item's card and sets it beside
// the row. It can run again for the same position, which is why CreateCard does nothing when a
// card exists.
void KOTRIL_DeckController::CustomizeListObject(GameObject* contentRoot, int itemId) {
    if (!contentRoot) return;
    // The row is placed even when no item belongs to it: with a stride of 2.5, position 4 lands at
    // x = 10.
    contentRoot->transform.SetLocalPosition({itemStride * static_cast<float>(itemId), 0, 0});
    const int index = itemId < static_cast<int>(_currentItems.size())
                          ? _currentItems[static_cast<std::size_t>(itemId)]
                          : -1;
    ItemDef* item = ItemAtPosition(itemId);
    if (!item) return;
    item->CreateCard(_deckManagement, _enableFeeding, _templateBlackCard, _templateAnimalCard,
                     _templateSpecialCard);
    GameObject* card = item->_card.Get();
    if (!card) return;
    KOTRIL_CardEntity* view = ViewOf(card);
    if (InSlot(item->_properties)) {
        if (view) view->ShowCover();
        SetSkinCollider(card, false);
        // A card made just now shows its face when its build ends: cover it again then.
        StartRoutine(__coverWhenBuilt(Ref<GameObject>(card), item->_properties));
    }
    card->SetActive(true);
    if (view) view->RestoreAnimal();
    // The card becomes a sibling of the row, not its child, so it does not follow the row's own
    // transform. Its world position is therefore worked out from the row, and only after the
    // parent has changed.
    card->SetParent(contentRoot->Parent());
    Vector3 offset{1.26f, -1.89f, 0};
    // The stagger follows the index in _allItems, not the position on screen: even indexes sit at
    // -1.2 and odd ones at -1.1. For _currentItems {4, 0, 7} the heights are -1.2, -1.2, -1.1.
    if (!_deckManagement) offset = index % 2 == 0 ? Vector3{0.76f, -1.2f, 0} : Vector3{0.76f, -1.1f, 0};
    card->transform.SetPosition(contentRoot->transform.Position() + offset);
}

// A slot counts only while it holds a card as well as the record, so a record left in an emptied
// slot does not block the list card. A null record is turned away first, or it could match a slot
// that has none.
bool KOTRIL_DeckController::InSlot(const CardRef& record) const {
    if (!record) return false;
    for (const auto* slots : {&_locatorAnimals, &_locatorSpecials})
        for (const ItemForGame& slot : *slots)
            if (slot._properties == record && slot._card) return true;
    return false;
}

// Polls once per frame until the first child is no longer an active "CardLoading"; a card without
// children counts as built. The card is tested on each round because scrolling may destroy it
// during the wait.
Routine KOTRIL_DeckController::__coverWhenBuilt(Ref<GameObject> card, CardRef record) {
    for (;;) {
        if (!card) co_return;
        GameObject* mark = card->ChildCount() > 0 ? card->GetChild(0) : nullptr;
        if (!mark || mark->Name() != "CardLoading" || !mark->ActiveSelf()) break;
        co_await EndOfFrame();
    }
    // Asked again after the wait: the copy may have left its slot meanwhile, and the card must
    // then stay uncovered and touchable.
    if (!InSlot(record)) co_return;
    if (KOTRIL_CardEntity* view = ViewOf(card.Get())) view->ShowCover();
    SetSkinCollider(card.Get(), false);
}

// Picks the template by the card's family and sets the buttons for the current mode. A family
// without a template leaves _card empty, and CustomizeListObject then stops at its null check.
void KOTRIL_DeckController::ItemDef::CreateCard(bool deckManagement, bool enableFeeding,
                                                const Template& templateBlackCard,
                                                const Template& templateAnimalCard,
                                                const Template& templateSpecialCard) {
    // A card kept across a release is reused, never doubled.
    if (_card || !_properties) return;
    using Grender = KOTRIL_CardProperties::AAcard_Grender;
    const Grender family = _properties->Grender();
    GameObject* card = nullptr;
    if (family == Grender::kMale || family == Grender::kFemale) {
        card = Instantiate(templateAnimalCard);
        card->SetActive(true);
        auto* view = card->GetComponent<KOTRIL_CardEntity>();
        if (view) {
            view->Create(_properties, true);
            if (deckManagement) {
                card->transform.SetLocalScale({0.48f, 0.48f, 1});
                view->EnableFeeding();
                view->ShowDestroyButton();
            } else {
                view->DisableFeeding();
                view->HideDestroyButton();
            }
            view->ExpShowProgressBar();
            // Comes after the deckManagement branch so that it wins: with deckManagement true and
            // enableFeeding false the card keeps its 0.48 scale but has neither feeding nor a
            // destroy button.
            if (!enableFeeding) {
                view->DisableFeeding();
                view->HideDestroyButton();
            }
        }
    } else if (family == Grender::kSpecial) {
        card = MakeBonusCard<KOTRIL_CardSpecialEntity>(templateSpecialCard, _properties, deckManagement);
    } else if (family == Grender::kBlack) {
        card = MakeBonusCard<KOTRIL_CardBlackEntity>(templateBlackCard, _properties, deckManagement);
    } else {
        Log::Warning("Errore carta non creata!");
        return;
    }
    // Parks the new card far from the list until CustomizeListObject gives it its place.
    card->transform.SetPosition({1000, 1000, 0});
    _card = card;
}

void KOTRIL_DeckController::ItemDef::ReleaseCard() {
    ListScreen::ReleaseCard(_card, _dontDestroyIt);
}

// ---- Tutorials and hints

void KOTRIL_DeckController::Handle_LoadingOpened() {
    // A result other than zero is the id of the text to show; zero opens no box.
    if (const int box = ListScreen::ShowFirstRun(this, _checkTutorial,
                                                 &KOTRIL_DeckController::HandleTutorial_OnTutorialFinished))
        ShowMessageBox(box, 5, "");
}

void KOTRIL_DeckController::HandleTutorial_OnTutorialFinished() {
    ListScreen::CloseTutorial(this, _tutorial, &KOTRIL_DeckController::HandleTutorial_OnTutorialFinished,
                              false);
    // While an object with this tag is present the list stays as it is, so it cannot be scrolled
    // behind that box.
    if (!GameObject::FindWithTag("MessageBoxPartitaCreata") && _scrollableArea)
        _scrollableArea->SetEnabled(true);
}

void KOTRIL_DeckController::KOTRIL_CardEntity_OnFeedinInAction() {
    if (PlayerPrefs::GetInt("__tutorialFeeding", 0) != 0) return;
    // Saved in the preferences before the box opens, so the hint appears once and not again in
    // later sessions.
    PlayerPrefs::SetInt("__tutorialFeeding", 1);
    ShowMessageBox(3144, 100, "");
}

// ---- Message boxes

void KOTRIL_DeckController::ShowMessageBox(const std::string& caption, const std::string& text,
                                           int priority) {
    GameObject* box = Instantiate(_templatesDialogMessageBox);
    if (!box) return;
    // While this reference is set, Update does nothing, and OnDisable can find the box to destroy
    // it.
    _messageBox = box;
    if (auto* form = box->GetComponent<KOTRIL_FormMessageBox>()) {
        form->Priority(priority);
        form->setText(text);
        form->setCaption(caption);
        // Its boxes tell and ask nothing: OK alone, which gives the screen back.
        form->HideNO();
        form->OnOK.Add(this, &KOTRIL_DeckController::HandleMessageBox_OnOK);
    }
    // Activated last, with its texts, buttons and handler already in place.
    box->SetActive(true);
}

void KOTRIL_DeckController::ShowMessageBox(int id, int priority, const std::string& caption) {
    // Scrolling is dealt with before the box appears and the cards after it. The overload that
    // takes plain text does neither, so the two calls around it belong together.
    BeginModal();
    ShowMessageBox(caption, Util_Texts::getText(id), priority);
    BlockCardsForBox();
}

void KOTRIL_DeckController::BeginModal() {
    _boxTouches.Begin(_scrollableArea.Get());
}

// Hands over list positions with a lookup rather than the cards themselves. Enable looks cards up
// by position again, so a position must mean the same card until the box closes.
void KOTRIL_DeckController::BlockCardsForBox() {
    _boxTouches.Hold(
        static_cast<int>(_currentItems.size()),
        [this](int p) {
            const ItemDef* item = ItemAt(p);
            return item ? item->_card.Get() : nullptr;
        },
        _contents.Get());
}

void KOTRIL_DeckController::HandleMessageBox_OnOK() {
    Enable();
    EnableFilterButtons();
}

// Forgets the box rather than destroying it, which lets Update run again. Touch then returns to
// the held cards, except those whose copy stands in a slot.
void KOTRIL_DeckController::Enable() {
    if (GameObject* box = _messageBox.Get()) {
        if (auto* form = box->GetComponent<KOTRIL_FormMessageBox>())
            form->OnOK.Remove(this, &KOTRIL_DeckController::HandleMessageBox_OnOK);
        _messageBox.Reset();
    }
    _boxTouches.Release(_scrollableArea.Get(), [this](int p) {
        if (const ItemDef* item = ItemAt(p)) SetSkinCollider(item->_card.Get(), !InSlot(item->_properties));
    });
}

void KOTRIL_DeckController::DisableFilterButtons() {
    ListScreen::SetColliders(_buttons, false);
}

void KOTRIL_DeckController::EnableFilterButtons() {
    ListScreen::SetColliders(_buttons, true);
}

// ---- Coin store

void KOTRIL_DeckController::OpenIAP() {
    // An open store is found by its tag, so a second press adds neither another window nor another
    // handler.
    if (GameObject::FindWithTag("IAP")) return;
    GameObject* store = Instantiate(_templatesIAP);
    if (store) store->SetActive(true);
    DisableFilterButtons();
    KOTRIL_Purchaser::OnClose.Add(this, &KOTRIL_DeckController::KOTRIL_Purchaser_OnClose);
}

void KOTRIL_DeckController::IAP_ErrorPurchase(const std::string& message) {
    // The buttons come back when the box's OK reaches HandleMessageBox_OnOK.
    DisableFilterButtons();
    ShowMessageBox(Util_Texts::getText(KOTRIL_FormMessageBox::kTextError), message, 0);
}

void KOTRIL_DeckController::KOTRIL_Purchaser_OnClose() {
    EnableFilterButtons();
}

// ---- Per frame

void KOTRIL_DeckController::Update() {
    // With a box or tutorial up, neither the labels nor a drag move on.
    if (_messageBox || _tutorial) return;
    ColourFilterLabels();
    StepDrag();
}

void KOTRIL_DeckController::ColourFilterLabels() {
    // The order is the filter numbering: _filter 6 turns kTextByExp yellow and the rest white. A
    // new filter needs its label at the matching place here and a higher loop bound below.
    const Ref<TextMesh>* labels[] = {
        &kTextAll,        &kTextByAcqua,     &kTextByAdult,   &kTextByAnfibi, &kTextByBlacks,
        &kTextByEvoluted, &kTextByExp,       &kTextByInsetti, &kTextByPet,    &kTextByPreistorici,
        &kTextBySpecials, &kTextByTerrestri, &kTextByVolatili};
    for (int f = 0; f < 13; ++f)
        if (TextMesh* label = labels[f]->Get())
            label->color = f == _filter ? Color(1, 1, 0, 1) : Color::White();
}
