// Buying: the buy button, the double confirmation, a single card (the server's purchase script online,
// the stored deck offline), a pack through the pack opening, and the coin store for a player short of coins.
#include "cards/card_entity.h"
#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "core/game_data.h"
#include "core/gui.h"
#include "core/player.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/formats/xml.h"
#include "server/offline_deck.h"
#include "server/request.h"
#include "server/server_commands.h"
#include "server/urls.h"
#include "shop/bazar_buy_cards.h"
#include "shop/bazar_controller.h"
#include "shop/bazar_scene.h"
#include "shop/bazar_user_monay.h"
#include "shop/purchaser.h"

namespace {

using Grender = KOTRIL_CardProperties::AAcard_Grender;

int PlayerId() {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    return game && game->Player() ? game->Player()->GetID() : -1;
}

}  // namespace

Vector3 KOTRIL_BazarController::ParticleTarget(GameObject* row) const {
    return row ? row->transform.Position() + Vector3{3, -2.65f, 0} : Vector3{};
}

void KOTRIL_BazarController::HandleBuyButton(GameObject* button) {
    if (_messageBox) return;
    ItemDef* item = ItemOfButton(button);
    if (!item) return;
    Enabled(false);
    if (KOTRIL_BazarUserMonay::WeCanBuyIt(item->_bazarInfo._price)) {
        GameObject* info = button ? button->Parent() : nullptr;
        BuyCard(info, item->_bazarInfo, item->_properties);
        Log::Info("Pressed " + (button ? button->Name() : std::string()));
        return;
    }
    ShowMessageBoxNoCrystal(
        "", Util_Texts::getText(30323), 100, [this] { OpenIAP(); }, [this] { Enabled(true); });
}

void KOTRIL_BazarController::BuyCard(GameObject* row, const BazarCard& offer, CardRef record) {
    if (_IAP) return;
    _currentCardToBuy = offer;
    Ref<GameObject> target(row);
    ShowMessageQuestion(
        "", Util_Texts::getText(30320), 0,
        [this, target] {
            if (!_currentCardToBuy) return;
            const BazarCard bought = *_currentCardToBuy;
            auto pack = std::make_shared<KOTRIL_CardProperties>();
            pack->InitFromString(bought._data);
            if (pack->Grender() == Grender::kBustine)
                StartRoutine(__buyNcards(bought, target, pack));
            else
                StartRoutine(__buy(bought, target));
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
    if (!question || !record || record->Grender() == Grender::kBustine) return;
    if (KOTRIL_CardEntity* view = BazarScene::QuestionCard(box, *record)) {
        view->GetGameObject()->SetActive(true);
        view->Create(record, true);
        view->onLoaded.Add(this, &KOTRIL_BazarController::ChangeCardLayer);
        question->DisableAvatar();
    }
}

void KOTRIL_BazarController::HandleDoubleBox_OnOK() {
    std::function<void()> handler = std::move(_questionOK);
    _questionOK = nullptr;
    _questionNO = nullptr;
    if (GameObject* box = _messageBox.Get()) Object::Destroy(box);
    _messageBox.Reset();
    if (handler) handler();
}

void KOTRIL_BazarController::HandleDoubleBox_OnNO() {
    std::function<void()> handler = std::move(_questionNO);
    _questionOK = nullptr;
    _questionNO = nullptr;
    if (GameObject* box = _messageBox.Get()) Object::Destroy(box);
    _messageBox.Reset();
    if (handler) handler();
}

// A result box; the purchase ends when the player has closed it.
Routine KOTRIL_BazarController::__resultBox(int text) {
    ShowMessageBox("", Util_Texts::getText(text), 100, [this] { Enabled(true); });
    while (_messageBox) co_await NextFrame();
}

Routine KOTRIL_BazarController::__buy(BazarCard offer, Ref<GameObject> row) {
    co_await EndOfFrame();
    const std::vector<std::string> values = KOTRIL_OfflineDeck::Split(offer._data, '@');
    int result = 30322;
    if (values.empty()) {
        result = 30321;
    } else if (KOTRIL_GameData::OFFLINE) {
        const std::vector<std::string> card(values.begin() + 1, values.end());
        if (KOTRIL_ServerCommands::Addcard(card).empty()) {
            result = 30321;
        } else {
            RoutineHandle pay = _userMoney ? _userMoney->StartRoutine(_userMoney->Remove(
                                                 offer._price, true, ParticleTarget(row.Get())))
                                           : RoutineHandle();
            co_await pay;
        }
    } else {
        const int id = PlayerId();
        if (id < 0 || values.size() < 9) {
            result = 30321;
        } else {
            HttpTransfer transfer =
                KOTRIL_Request::Post(KOTRIL_Urls::kBazarBuyCards, {{"version", KOTRIL_Request::VersionText()},
                                                                   {"user_id", std::to_string(id)},
                                                                   {"id_card", values[0]},
                                                                   {"exp", values[8]}});
            co_await *transfer;
            RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
            if (reply.error) {
                DebugConsole::LogError(*reply.error);
                result = 30321;
            } else {
                Log::Info(reply.text);
                std::string why;
                auto doc = XmlDocument::Parse(reply.text, &why);
                const pugi::xml_node error = doc ? doc->Root().child("error") : pugi::xml_node();
                const Parsed<int> code = XmlAttr::Int(error, "id");
                if (!doc) {
                    DebugConsole::LogWarning("__buy: " + why);
                    result = 30328;
                } else if (code.Ok() && code.value < 0) {
                    result = 30328;
                } else {
                    RoutineHandle pay = _userMoney ? _userMoney->StartRoutine(_userMoney->Remove(
                                                         offer._price, true, ParticleTarget(row.Get())))
                                                   : RoutineHandle();
                    co_await pay;
                }
            }
        }
    }
    RoutineHandle box = StartRoutine(__resultBox(result));
    co_await box;
}

Routine KOTRIL_BazarController::__buyNcards(BazarCard offer, Ref<GameObject> row, CardRef record) {
    const int count = record->Attack();
    if (_userMoney) {
        RoutineHandle pay =
            _userMoney->StartRoutine(_userMoney->Remove(offer._price, true, ParticleTarget(row.Get())));
        co_await pay;
    }
    GameObject* opening = Instantiate(_templateBuyCards);
    if (opening) {
        if (auto* pack = opening->GetComponent<KOTRIL_BazarBuyCards>()) {
            pack->_cardsToRelease = record;
            pack->_count = count;
            pack->_price = offer._price;
            pack->_isDungeon = _packsCountAsDungeonPrize;
            pack->OnNoCard.Add(this, &KOTRIL_BazarController::HandlePack_OnNoCard);
        }
        opening->SetActive(true);
    }
    co_await NextFrame();
}

void KOTRIL_BazarController::HandlePack_OnNoCard(int price) {
    DebugConsole::LogWarning("No card came with the pack: " + std::to_string(price) + " coins given back");
    KOTRIL_BazarUserMonay::_coins += price;
    if (KOTRIL_Gui* counter = KOTRIL_Gui::Instance()) counter->AddCoins(price);
}

// ---- Coin store

void KOTRIL_BazarController::OpenIAP() {
    Enabled(false);
    GameObject* store = Instantiate(_templatesIAP);
    if (store) store->SetActive(true);
    _IAP = store;
    KOTRIL_Purchaser::OnClose.Add(this, &KOTRIL_BazarController::CloseIAP);
}

void KOTRIL_BazarController::CloseIAP() {
    KOTRIL_Purchaser::OnClose.Remove(this, &KOTRIL_BazarController::CloseIAP);
    if (GameObject* store = _IAP.Get()) Object::Destroy(store);
    _IAP.Reset();
    Enabled(true);
}
