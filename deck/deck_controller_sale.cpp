// Selling and destroying cards: the question, the price, the sale dialog, the destroy request (offline:
// the stored deck) and the card information of special and black cards.
#include <pugixml.hpp>

#include "cards/card_black_entity.h"
#include "cards/card_entity.h"
#include "cards/card_info_text.h"
#include "cards/card_special_entity.h"
#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "core/gui.h"
#include "core/model/game_data.h"
#include "core/model/italian.h"
#include "deck/deck_controller.h"
#include "deck/form_sell_message_box.h"
#include "deck/sale_value.h"
#include "foundation/audio_manager.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/formats/xml.h"
#include "platform/toolkit/box_collider.h"
#include "server/model/offline_deck.h"
#include "server/model/server_protocol.h"
#include "server/request.h"
#include "server/server_callback.h"
#include "server/server_commands.h"

namespace {

using Type = KOTRIL_CardProperties::AAcard_Type;
using Grender = KOTRIL_CardProperties::AAcard_Grender;

// Accepts an empty reference and a button without a BoxCollider, so the exit paths of a sale can
// hand over destroyButton without checking it first.
void ColliderOn(const Ref<GameObject>& button) {
    if (!button) return;
    if (auto* collider = button->GetComponent<BoxCollider>()) collider->SetEnabled(true);
}

// The button of a card that stays comes back once the box in front of it has closed.
void ButtonBackWhenClosed(KOTRIL_DeckController* deck, Ref<GameObject> button) {
    // Reads the box from _messageBox, so it must be called after the ShowMessageBox call whose box
    // it should wait for. Without such a box nothing is hooked and the button stays as it is.
    auto* box = deck->_messageBox ? deck->_messageBox->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    if (!box) return;
    // The lambda holds its own reference to the button, so a later change of destroyButton does
    // not redirect it.
    box->OnOK.Add(deck, box, [button] { ColliderOn(button); });
}

// Finds the item by record identity, not by ID. An item without a view, or a card not in the list,
// yields an empty reference, which ColliderOn accepts.
Ref<GameObject> ButtonOfCard(const KOTRIL_DeckController& deck, const KOTRIL_DeckController::CardRef& card) {
    if (!card) return {};
    for (const auto& item : deck._allItems) {
        if (item._properties != card || !item._card) continue;
        auto* view = item._card->GetComponent<KOTRIL_CardEntity>();
        return view ? view->_buttonDestroy : Ref<GameObject>();
    }
    return {};
}

// Counts the animals of the player's deck, not those of the filtered list. Without game data the
// result is 0, which makes __showMessageQuestion refuse the sale.
int AnimalCount() {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    return game ? static_cast<int>(game->Player()->Deck().CardsAnimals().size()) : 0;
}

using Handler = void (KOTRIL_DeckController::*)();

// Unhooks the sale dialog's box of type Box from the controller and destroys the dialog.
template <class Box>
void CloseDialog(KOTRIL_DeckController* owner, Ref<GameObject>& dialog, Handler ok, Handler no) {
    // The dialog comes in by reference because the callers pass _messageBox itself. Clearing it at
    // the end is what lets DestroyCard take the next sale, since its guard tests that field.
    if (!dialog) return;
    if (auto* box = dialog->GetComponent<Box>()) {
        box->OnOK.Remove(owner, ok);
        box->OnNO.Remove(owner, no);
    }
    Object::Destroy(dialog.Get());
    dialog.Reset();
}

void CloseSellDialog(KOTRIL_DeckController* owner, Ref<GameObject>& dialog) {
    CloseDialog<KOTRIL_FormSellMessageBox>(owner, dialog, &KOTRIL_DeckController::HandleSellMessageBox_OnOK,
                                           &KOTRIL_DeckController::HandleSellMessageBox_OnNO);
}

void CloseDoubleDialog(KOTRIL_DeckController* owner, Ref<GameObject>& dialog) {
    CloseDialog<KOTRIL_FormDoubleMessageBox>(owner, dialog,
                                             &KOTRIL_DeckController::HandleDoubleMessageBox_OnOK,
                                             &KOTRIL_DeckController::HandleDoubleMessageBox_OnNO);
}

}  // namespace

// ---- The destroy and info buttons

void KOTRIL_DeckController::HandleCard_OnDestroyCard(CardRef data) {
    // Animals and special cards share one path from here on. They part again at the end of
    // __destroyCard, where the type picks the collection to remove from.
    DestroyCard(std::move(data));
}

void KOTRIL_DeckController::HandleSpecialCard_OnDestroySpecialCard(CardRef data) {
    DestroyCard(std::move(data));
}

// Starts the chain: question, animal count, price, dialog, then __destroyCard if the player
// agrees. The card travels in _cardToDestroy and its button in destroyButton, which the view must
// have stored before this call.
void KOTRIL_DeckController::DestroyCard(CardRef data) {
    // One sale at a time: until its question, price request, dialog or box has closed, a press on
    // another card's button would swap the card under the dialog that shows this one's value.
    if (_messageBox || _tutorial || _saleInProgress || !data) {
        // The view switched its button off and handed it over before asking: give it back, and keep
        // the button of the sale under way.
        ColliderOn(destroyButton);
        // The press has already overwritten destroyButton. With a sale of card A open and a press
        // on B, B's button is switched on again and destroyButton goes back to A's, so that a No
        // revives the right button.
        if (_saleInProgress || _messageBox) destroyButton = ButtonOfCard(*this, _cardToDestroy);
        return;
    }
    // Guards the time before a dialog exists, including the wait for the price. Once _messageBox
    // is set, that field takes over as the guard.
    _saleInProgress = true;
    _cardToDestroy = std::move(data);
    Util_AudioManager::Play("X", 0);
    ShowMessageQuestion(18, 100);
}

void KOTRIL_DeckController::ShowMessageQuestion(int id, int priority) {
    // The screen is blocked in the same call as the press, while the dialog appears a frame later
    // at the earliest and, online, after the price reply.
    BeginModal();
    StartRoutine(__showMessageQuestion("", Util_Texts::getText(id), priority));
    BlockCardsForBox();
}

void KOTRIL_DeckController::ShowMessageQuestion(const std::string& caption, const std::string& text,
                                                int priority) {
    // Starts the question alone; unlike the overload taking an id, it does not call BeginModal or
    // block the cards.
    StartRoutine(__showMessageQuestion(caption, text, priority));
}

Routine KOTRIL_DeckController::__showMessageQuestion(std::string caption, std::string text, int priority) {
    // The count is taken before the sale and looks at animals even when a special card is sold.
    // With 6 animals the sale goes on, with 5 the refusal box appears.
    if (AnimalCount() >= 6) {
        StartRoutine(__sellCard(caption, text, priority));
    } else {
        DisableFilterButtons();
        ShowMessageBox(26, 100, Util_Texts::getText(9));
        ButtonBackWhenClosed(this, destroyButton);
        // The refusal ends this sale, so the flag must be cleared here or DestroyCard would turn
        // down later presses.
        _saleInProgress = false;
    }
    // This is the one co_await of the body and what makes the function a coroutine.
    co_await EndOfFrame();
}

// ---- The price and the dialog

std::optional<int> KOTRIL_DeckController::ParsePrice(const std::string& text) {
    // Text that is not a whole number gives no price. A negative number becomes 1 and zero stays
    // zero: "-5" yields 1, "0" yields 0.
    const Parsed<int> parsed = Number::ParseInt(text);
    if (!parsed.Ok()) return std::nullopt;
    return parsed.value < 0 ? 1 : parsed.value;
}

int KOTRIL_DeckController::SaleValue(const KOTRIL_CardProperties& card, int price) {
    const bool italian = KOTRIL_ITALIAN::IsItalian();
    return KOTRIL_SaleValue::Coins(card.Grender(), card.Evolution(), price,
                                   KOTRIL_SaleValue::Current(italian));
}

// Fetches the base price, turns it into coins and opens the dialog that asks for consent. Each way
// out has to leave _saleInProgress false, or no further sale could begin.
Routine KOTRIL_DeckController::__sellCard(std::string caption, std::string text, int priority) {
    co_await EndOfFrame();
    _monayToAdd = 0;
    std::string price;
    // A local reference keeps the record alive over the waits below and ties price and preview to
    // the same card.
    CardRef card = _cardToDestroy;
    if (!card) {
        _saleInProgress = false;
        co_return;
    }
    // Offline there is no price request; a fixed base of 100 goes through the same parsing and
    // valuation as a server reply.
    if (!KOTRIL_GameData::OFFLINE) {
        HttpTransfer transfer =
            KOTRIL_Request::Post(KOTRIL_Urls::kBazarPriceCard, {{"id_text", card->_name}});
        co_await *transfer;
        RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
        // A failed request does not leave the routine here: price keeps its initial text and the
        // parse below decides what happens.
        if (reply.error) {
            DebugConsole::LogError(*reply.error);
            KOTRIL_ServerCallback::CallCreateMatchError(*reply.error);
        } else {
            Log::Reply(reply.text);
            price = reply.text;
        }
    } else {
        price = "100";
    }

    const std::optional<int> base = ParsePrice(price);
    if (!base) {
        DebugConsole::LogWarning("__sellCard: the price \"" + price + "\" is not a whole number");
        ShowMessageBox(30326, priority, "");
        ButtonBackWhenClosed(this, destroyButton);
        _saleInProgress = false;
        co_return;
    }
    // Must be set before the dialog can be answered, because HandleSellMessageBox_OnOK tests it
    // and __destroyCard pays it out.
    _monayToAdd = SaleValue(*card, *base);

    GameObject* dialog = Instantiate(_templatesDialogDoubleMessageBox);
    // Without a dialog no handler will ever run, so the screen and the button have to be restored
    // on the spot.
    if (!dialog) {
        DebugConsole::LogError("__sellCard: no sale dialog");
        Enable();
        ColliderOn(destroyButton);
        _saleInProgress = false;
        co_return;
    }
    _messageBox = dialog;
    // One template serves both editions. The box component that is not used is disabled, so that
    // only the one with handlers reacts.
    auto* sell = dialog->GetComponent<KOTRIL_FormSellMessageBox>();
    if (KOTRIL_ITALIAN::IsItalian()) {
        if (auto* box = dialog->GetComponent<KOTRIL_FormDoubleMessageBox>()) {
            box->Priority(0);
            box->setText(text);
            box->setCaption(caption);
            box->OnOK.Add(this, &KOTRIL_DeckController::HandleDoubleMessageBox_OnOK);
            box->OnNO.Add(this, &KOTRIL_DeckController::HandleDoubleMessageBox_OnNO);
        }
        sell = nullptr;  // the Italian box shows no value and no preview
        if (auto* other = dialog->GetComponent<KOTRIL_FormSellMessageBox>()) other->SetEnabled(false);
    } else if (sell) {
        sell->Priority(0);
        sell->setValue(std::to_string(_monayToAdd));
        sell->OnOK.Add(this, &KOTRIL_DeckController::HandleSellMessageBox_OnOK);
        sell->OnNO.Add(this, &KOTRIL_DeckController::HandleSellMessageBox_OnNO);
        if (auto* other = dialog->GetComponent<KOTRIL_FormDoubleMessageBox>()) other->SetEnabled(false);
    }
    dialog->SetActive(true);
    // Cleared after _messageBox was set, so there is no gap in which DestroyCard would accept a
    // second card.
    _saleInProgress = false;

    if (!sell) co_return;
    const Grender family = card->Grender();
    KOTRIL_CardEntity* view = nullptr;
    // The dialog holds a view per family and the matching one is switched on. For another family
    // the dialog stays usable without a preview.
    if (family == Grender::kMale || family == Grender::kFemale)
        view = sell->_card.Get();
    else if (family == Grender::kSpecial)
        view = sell->_cardSpecial.Get();
    else if (family == Grender::kBlack)
        view = sell->_cardBlack.Get();
    if (!view) co_return;
    view->GetGameObject()->SetActive(true);
    view->Create(card, true);
    // The black view has a loaded event of its own.
    if (auto* black = dynamic_cast<KOTRIL_CardBlackEntity*>(view))
        black->onLoaded.Add(this, &KOTRIL_DeckController::ChangeCardLayer);
    else
        view->onLoaded.Add(this, &KOTRIL_DeckController::ChangeCardLayer);
    sell->DisableAvatar();
}

// Runs from the loaded event, when the preview's parts exist and can be moved to the layer of the
// box.
void KOTRIL_DeckController::ChangeCardLayer(KOTRIL_CardEntity* card) {
    if (card) card->SetLayer("FormMessageBox");
}

// ---- Confirmation

void KOTRIL_DeckController::HandleSellMessageBox_OnOK() {
    // The dialog closes before the destroy starts. _monayToAdd and _cardToDestroy survive that,
    // and __destroyCard takes the value over from there.
    CloseSellDialog(this, _messageBox);
    Enabled(true);
    // The coins follow the destroy once it is confirmed; a value of 0 sells nothing.
    if (_monayToAdd > 0 && _cardToDestroy)
        StartRoutine(__destroyCard(_cardToDestroy, true));
    else
        ColliderOn(destroyButton);
    Enable();
}

void KOTRIL_DeckController::HandleSellMessageBox_OnNO() {
    // Nothing was sent yet, so No just undoes local state. _cardToDestroy stays set until the next
    // DestroyCard replaces it.
    ColliderOn(destroyButton);
    CloseSellDialog(this, _messageBox);
    _monayToAdd = 0;
    Enable();
}

void KOTRIL_DeckController::HandleDoubleMessageBox_OnOK() {
    CloseDoubleDialog(this, _messageBox);
    // The Italian edition pays nothing for a card.
    _monayToAdd = 0;
    // Unlike in the sell dialog, a value of 0 does not stop the destroy; __destroyCard then simply
    // skips the coins.
    if (_cardToDestroy) StartRoutine(__destroyCard(_cardToDestroy, true));
    Enable();
}

void KOTRIL_DeckController::HandleDoubleMessageBox_OnNO() {
    CloseDoubleDialog(this, _messageBox);
    ColliderOn(destroyButton);
    _monayToAdd = 0;
    Enable();
}

// ---- Destroying

Routine KOTRIL_DeckController::__destroyCard(CardRef card, bool refilter) {
    // Taken now: a later sale may set its own value and button while this request runs.
    const int coins = _monayToAdd;
    // Cleared as soon as it is read, so that one confirmed value is paid by one routine.
    _monayToAdd = 0;
    const Ref<GameObject> button = destroyButton;
    co_await EndOfFrame();
    if (!card) co_return;
    DebugConsole::Log("*** Destroy card " + card->_name);

    // Online, the server's answer comes before any local change. Each failing branch returns the
    // button and leaves coins, list and deck untouched.
    if (!KOTRIL_GameData::OFFLINE) {
        HttpTransfer transfer =
            KOTRIL_Request::Post(KOTRIL_Urls::kDestroyCard, {{"card_id", std::to_string(card->ID())}});
        co_await *transfer;
        RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
        if (reply.error) {
            DebugConsole::LogError(*reply.error);
            KOTRIL_ServerCallback::CallCreateMatchError(*reply.error);
            ColliderOn(button);
            co_return;
        }
        Log::Reply(reply.text);
        std::string why;
        auto doc = XmlDocument::Parse(reply.text, &why);
        if (!doc) {
            DebugConsole::LogWarning("__destroyCard: reply is not XML: " + why);
            ColliderOn(button);
            co_return;
        }
        pugi::xml_node result = doc->Doc().child("result");
        if (!result) {
            ShowMessageBox("", "Error __destroyCard", 0);
            ColliderOn(button);
            co_return;
        }
        // Success is a result element without an error child. An id of -3 shows its text in a box;
        // an id that is not negative or does not parse is just logged. Both end the destroy.
        if (pugi::xml_node error = result.child("error")) {
            const Parsed<int> code = XmlAttr::Int(error, "id");
            if (code.Ok() && code.value < 0)
                ShowMessageBox("", KOTRIL_ServerProtocol::ReturnStringError(code.value), 0);
            else
                DebugConsole::LogWarning("__destroyCard: the server did not confirm the destroy");
            ColliderOn(button);
            co_return;
        }
    } else {
        // The stored deck is edited as text. RemoveCard may give nothing back, and then the store
        // call is skipped so the saved text is not overwritten.
        const std::optional<std::string> stored = KOTRIL_ServerCommands::StoredDeckText();
        const std::optional<std::string> edited =
            stored ? KOTRIL_OfflineDeck::RemoveCard(*stored, card->ID()) : std::nullopt;
        if (edited)
            KOTRIL_ServerCommands::StoreDeckText(*edited);
        else
            DebugConsole::LogWarning("__destroyCard: card " + std::to_string(card->ID()) +
                                     " not in the stored deck, kept as it is");
    }

    if (coins > 0)
        if (KOTRIL_Gui* gui = KOTRIL_Gui::Instance()) gui->AddCoins(coins);

    // The card leaves the list whether or not it is in view.
    for (auto it = _allItems.begin(); it != _allItems.end(); ++it) {
        // Compared by ID here. The loop must stop after the erase, which invalidates the iterator;
        // it also shifts later items, while _currentItems holds indices into this list.
        if (!it->_properties || it->_properties->ID() != card->ID()) continue;
        if (it->_card) Object::Destroy(it->_card.Get());
        _allItems.erase(it);
        break;
    }
    if (refilter) {
        RefilterForced();
        SceneManager::ReleaseUnusedResources();
    }
    if (KOTRIL_GameData* game = KOTRIL_GameData::Instance()) {
        KOTRIL_Deck& deck = game->Player()->Deck();
        // Special and black cards too must leave the collection, or the next deck save brings them back.
        if (static_cast<int>(card->Type()) > 6)
            deck.RemoveSpecialCardFromDeck(card->ID());
        else
            deck.RemoveCardFromDeck(card->ID());
    }
}

// ---- Card information

int KOTRIL_DeckController::InfoTextOf(Type type) {
    return KOTRIL_CardInfoText::Of(type);
}

void KOTRIL_DeckController::HandleSpecialCard_OnInfoSpecialCard(Type type) {
    Log::Info("Info " + KOTRIL_CardProperties::GetNameType(type));
    // A second box would take the place of the one shown.
    if (_messageBox || _tutorial) return;
    // A text id of 0 means the type has no information text, and no box opens.
    if (const int text = InfoTextOf(type)) ShowMessageBox(text, 5, "");
}
