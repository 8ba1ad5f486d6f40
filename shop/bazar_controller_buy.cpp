// Buying: the buy button, the double confirmation, a single card (the server's purchase script online,
// the stored deck offline), a pack through the pack opening, and the coin store for a player short of coins.
#include <algorithm>

#include "cards/card_entity.h"
#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "core/gui.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/formats/xml.h"
#include "server/model/offline_deck.h"
#include "server/request.h"
#include "server/server_commands.h"
#include "shop/bazar_controller.h"
#include "shop/bazar_scene.h"
#include "shop/pieces/bazar_buy_cards.h"
#include "shop/pieces/bazar_user_monay.h"
#include "shop/pieces/purchase_keeper.h"
#include "shop/pieces/purchaser.h"

namespace {

using Grender = KOTRIL_CardProperties::AAcard_Grender;

// Gives -1 when there is no game data or no player yet; `__buy` takes a negative id as a reason
// not to ask the server.
int PlayerId() {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    return game && game->Player() ? game->Player()->GetID() : -1;
}

}  // namespace

// The point is offset from the row: a row at the origin gives (3, -2.65, 0). The row can be gone
// by the time the coins fly, hence the null case.
Vector3 KOTRIL_BazarController::ParticleTarget(GameObject* row) const {
    return row ? row->transform.Position() + Vector3{3, -2.65f, 0} : Vector3{};
}

void KOTRIL_BazarController::HandleBuyButton(GameObject* button) {
    // One box at a time: a press while a question or message is open is ignored.
    if (_messageBox) return;
    ItemDef* item = ItemOfButton(button);
    if (!item) return;
    // Comes before any box is opened, because OnDisable stops the routines and destroys the box in
    // `_messageBox`. The screen stays off until one of the answers or the end of the purchase
    // switches it on.
    Enabled(false);
    if (KOTRIL_BazarUserMonay::WeCanBuyIt(item->_bazarInfo._price)) {
        // The button's parent stands for the row from here on; it is only used as the place the
        // coins fly to.
        GameObject* info = button ? button->Parent() : nullptr;
        BuyCard(info, item->_bazarInfo, item->_properties);
        Log::Info("Pressed " + (button ? button->Name() : std::string()));
        return;
    }
    // Too few coins: OK leads to the coin store, while closing the box just gives the screen back.
    ShowMessageBoxNoCrystal(
        "", Util_Texts::getText(30323), 100, [this] { OpenIAP(); }, [this] { Enabled(true); });
}

void KOTRIL_BazarController::BuyCard(GameObject* row, const BazarCard& offer, CardRef record) {
    // While the store window opened here exists nothing is asked; CloseIAP switches the screen on
    // again.
    if (_IAP) return;
    // A copy, since `offer` refers to a list entry and the answer comes frames later.
    _currentCardToBuy = offer;
    Ref<GameObject> target(row);
    ShowMessageQuestion(
        "", Util_Texts::getText(30320), 0,
        [this, target] {
            if (!_currentCardToBuy) return;
            const BazarCard bought = *_currentCardToBuy;
            // The record is read afresh from the card line, and its family decides between the two
            // purchase routines. `_purchase` holds whichever runs, which is what Purchasing()
            // reports.
            auto pack = std::make_shared<KOTRIL_CardProperties>();
            pack->InitFromString(bought._data);
            if (pack->Grender() == Grender::kBustine)
                _purchase = StartRoutine(__buyNcards(bought, target, pack));
            else
                _purchase = StartRoutine(__buy(bought, target));
        },
        [this] {
            _currentCardToBuy.reset();
            Enabled(true);
        },
        std::move(record));
}

void KOTRIL_BazarController::ShowMessageQuestion(const std::string& caption, const std::string& text,
                                                 int priority, std::function<void()> onOK,
                                                 std::function<void()> onNO, CardRef record) {
    // The reference has room for one box, so one still open is destroyed before it is replaced.
    if (GameObject* open = _messageBox.Get()) {
        Object::Destroy(open);
        _messageBox.Reset();
    }
    GameObject* box = Instantiate(_templatesDialogDoubleMessageBox);
    if (!box) return;
    _messageBox = box;
    _questionOK = std::move(onOK);
    _questionNO = std::move(onNO);
    auto* question = box->GetComponent<KOTRIL_FormDoubleMessageBox>();
    if (question) {
        question->Priority(priority);
        question->setText(text);
        question->setCaption(caption);
        question->OnOK.Add(this, &KOTRIL_BazarController::HandleDoubleBox_OnOK);
        question->OnNO.Add(this, &KOTRIL_BazarController::HandleDoubleBox_OnNO);
    }
    box->SetActive(true);
    // Packs and questions without a record keep the box's avatar. It is disabled only when a card
    // view has really taken its place.
    if (!question || !record || record->Grender() == Grender::kBustine) return;
    if (KOTRIL_CardEntity* view = BazarScene::QuestionCard(box, *record)) {
        view->GetGameObject()->SetActive(true);
        view->Create(record, true);
        view->onLoaded.Add(this, &KOTRIL_BazarController::ChangeCardLayer);
        question->DisableAvatar();
    }
}

void KOTRIL_BazarController::HandleDoubleBox_OnOK() {
    // As with the message boxes, the handler is moved out, both slots are emptied and the box is
    // gone before it runs: it starts a purchase that will show a box of its own, and a second
    // press finds nothing to call.
    std::function<void()> handler = std::move(_questionOK);
    _questionOK = nullptr;
    _questionNO = nullptr;
    if (GameObject* box = _messageBox.Get()) Object::Destroy(box);
    _messageBox.Reset();
    if (handler) handler();
}

void KOTRIL_BazarController::HandleDoubleBox_OnNO() {
    std::function<void()> handler = std::move(_questionNO);
    // The yes handler is dropped too, so a declined question cannot start a purchase afterwards.
    _questionOK = nullptr;
    _questionNO = nullptr;
    if (GameObject* box = _messageBox.Get()) Object::Destroy(box);
    _messageBox.Reset();
    if (handler) handler();
}

// A result box; the purchase ends when the player has closed it.
Routine KOTRIL_BazarController::__resultBox(int text) {
    // The caption overload is enough: the screen has been off since the buy button, so there are
    // no list touches to take, and OK only has to switch it on.
    ShowMessageBox("", Util_Texts::getText(text), 100, [this] { Enabled(true); });
    while (_messageBox) co_await NextFrame();
}

// Offer and row are taken by value because the routine outlives the handler that starts it.
Routine KOTRIL_BazarController::__buy(BazarCard offer, Ref<GameObject> row) {
    co_await EndOfFrame();
    const std::vector<std::string> values = KOTRIL_OfflineDeck::Split(offer._data, '@');
    // The text shown when no branch below replaces it, so each failure has to set its own.
    int result = 30322;
    if (values.empty()) {
        result = 30321;
    } else if (KOTRIL_GameData::OFFLINE) {
        // The card and its price go into the stored preferences together.
        const std::vector<std::string> card(values.begin() + 1, values.end());
        // The catalogue id in front is left off: of 18 fields, 17 are stored. An empty line in
        // return means the card was not stored, and then no coins are counted down.
        if (KOTRIL_PurchaseKeeper::StoreOffline({card}, offer._price).front().empty())
            result = 30321;
        else
            co_await __countDown(offer._price, row);
    } else if (PlayerId() < 0 || values.size() < 9) {
        // The level is field 8, so a line needs at least nine fields before the keeper is asked to
        // buy it.
        result = 30321;
    } else {
        // Granted, then paid; the keeper tells from the server's deck and balance what a lost answer held.
        using Outcome = KOTRIL_PurchaseKeeper::Outcome;
        // Shared rather than local, so that the result does not depend on this routine's frame,
        // which goes away if the shop is disabled while the purchase is being settled.
        auto bought = std::make_shared<KOTRIL_PurchaseKeeper::Result>();
        KOTRIL_PurchaseKeeper::Instance()->BuyCard(offer._data, offer._price, bought);
        auto settled = [bought] { return bought->outcome != Outcome::kRunning; };
        co_await WaitUntil(settled);
        // A bought and an owed card both keep the success text, but the balance counts down only
        // for the first, whose price has been taken.
        switch (bought->outcome) {
            case Outcome::kBought:
                co_await __countDown(offer._price, row);
                break;
            case Outcome::kOwed:
                // The card is the player's; the record takes its price once the server answers.
                break;
            case Outcome::kRefused:
                result = 30328;
                break;
            case Outcome::kNotDelivered:
                // An answered request gets the same text as a refusal, an unanswered one the
                // general failure text.
                result = bought->answered ? 30328 : 30321;
                break;
            default:
                result = 30321;
                break;
        }
    }
    RoutineHandle box = StartRoutine(__resultBox(result));
    // Waiting for the box keeps `_purchase` running, so Purchasing() stays true until the player
    // has closed it.
    co_await box;
}

Routine KOTRIL_BazarController::__buyNcards(BazarCard offer, Ref<GameObject> row, CardRef record) {
    // For a pack, Attack() is the number of cards inside; ReadOffer has already rejected counts
    // the opening does not take.
    const int count = record->Attack();
    KOTRIL_BazarBuyCards::Cards drawn;
    // Stays -1 for an offline pack, which gets no id from the keeper. `drawn`, in turn, stays
    // unset for an online one.
    int purchase = -1;
    if (KOTRIL_GameData::OFFLINE) {
        // The cards are drawn now and stored with the price in one commit; the opening reveals them.
        const auto picked = KOTRIL_BazarBuyCards::PickOffline(record->_customParameter, count);
        const std::vector<std::string> lines = KOTRIL_PurchaseKeeper::StoreOffline(picked, offer._price);
        drawn.emplace();
        for (const std::string& line : lines) {
            // An empty line becomes a null entry, so positions match the picked cards: a stored, a
            // failed and a stored card give record, null, record.
            auto card = line.empty() ? nullptr : std::make_shared<KOTRIL_CardProperties>();
            if (card) card->InitFromString(line);
            drawn->push_back(std::move(card));
        }
        // The purchase counts as failed only if not one card was stored; otherwise it goes on with
        // the gaps.
        if (std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.empty(); })) {
            RoutineHandle box = StartRoutine(__resultBox(30321));
            co_await box;
            co_return;
        }
    } else {
        using Outcome = KOTRIL_PurchaseKeeper::Outcome;
        auto paid = std::make_shared<KOTRIL_PurchaseKeeper::Result>();
        KOTRIL_PurchaseKeeper::Instance()->PayPack(offer._data, offer._price, paid);
        auto settled = [paid] { return paid->outcome != Outcome::kRunning; };
        co_await WaitUntil(settled);
        if (paid->outcome != Outcome::kPaid) {
            // Nothing taken, or not known yet: then the record gives back what it finds taken.
            RoutineHandle box = StartRoutine(__resultBox(30321));
            co_await box;
            co_return;
        }
        purchase = paid->id;
    }
    // Both branches arrive here with the price taken, so the countdown shows a payment that has
    // already happened.
    co_await __countDown(offer._price, row);
    GameObject* opening = Instantiate(_templateBuyCards);
    auto* pack = opening ? opening->GetComponent<KOTRIL_BazarBuyCards>() : nullptr;
    if (!pack) {
        if (opening) Object::Destroy(opening);
        // Without a usable opening nothing will carry the purchase further, so its id is released
        // if a keeper exists, and the screen is switched on here.
        if (KOTRIL_PurchaseKeeper* keeper = KOTRIL_PurchaseKeeper::Existing()) keeper->Release(purchase);
        Enabled(true);
        co_return;
    }
    // The fields are filled before the opening is activated, so that it finds them when it starts.
    pack->_cardsToRelease = record;
    pack->_count = count;
    pack->_purchase = purchase;
    pack->_drawn = std::move(drawn);
    pack->_isDungeon = _packsCountAsDungeonPrize;
    opening->SetActive(true);
    co_await NextFrame();
    // The purchase lasts as long as its opening.
    Ref<GameObject> open(opening);
    while (open) co_await NextFrame();
}

// Coins flying from the balance to the bought row and the shown balance counting down, once the price is
// taken.
Routine KOTRIL_BazarController::__countDown(int price, Ref<GameObject> row) {
    // Without a balance display there is nothing to animate; the payment itself is not affected.
    if (!_userMoney) co_return;
    // Started on the balance display, so StopAllRoutines of this controller does not cut the
    // animation short.
    RoutineHandle shown =
        _userMoney->StartRoutine(_userMoney->CountDown(price, true, ParticleTarget(row.Get())));
    co_await shown;
}

// ---- Coin store

void KOTRIL_BazarController::OpenIAP() {
    Enabled(false);
    // Subscribed before the check for another window, so that closing a store opened elsewhere
    // also brings this screen back.
    KOTRIL_Purchaser::OnClose.Add(this, &KOTRIL_BazarController::CloseIAP);
    // One store window at a time: while another is shown, the screen waits for it to close.
    if (GameObject::FindWithTag("IAP")) return;
    GameObject* store = Instantiate(_templatesIAP);
    if (store) store->SetActive(true);
    _IAP = store;
}

void KOTRIL_BazarController::CloseIAP() {
    KOTRIL_Purchaser::OnClose.Remove(this, &KOTRIL_BazarController::CloseIAP);
    // `_IAP` is empty when the store was opened elsewhere; that window is not destroyed from here.
    if (GameObject* store = _IAP.Get()) Object::Destroy(store);
    _IAP.Reset();
    Enabled(true);
}
