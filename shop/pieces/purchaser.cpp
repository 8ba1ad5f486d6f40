/*
 * Sells four bags of coins through the store service and credits them independently of the window
 * that sold them. One static listener takes the store's callbacks, hands a bought bag to the
 * purchase keeper and only then raises its events, so the coins do not depend on a shown window.
 * The window subscribes in Start before it initialises the store, and its handlers return early
 * while it is hidden. Disable blocks touches while the store works, and Enable gives them back. A
 * video countdown is saved with the local time when the window goes away and shortened by the time
 * passed when it returns.
 */
#include "shop/pieces/purchaser.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "core/form_message_box.h"
#include "core/model/game_properties.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/formats/number.h"
#include "platform/render/camera.h"
#include "platform/services/analytics.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "shop/pieces/purchase_keeper.h"
#include "shop/pieces/shop_dates.h"

namespace {

// The seconds left on the video countdown. They mean something only together with the local time
// saved under the next key, so StoreTimer writes both.
constexpr const char* kTimerKey = "ADs_TimeToEnableVideo";
constexpr const char* kTimerDateKey = "ADs_TimeToEnableVideoTimeNow";

void LogError(const std::string& text) {
    Log::Error(text);
    DebugConsole::LogError(text);
}

// The text for the window's error event; the log gets StoreInitFailureName instead. kOther leaves
// the switch and takes the general text after it.
const char* InitFailureText(StoreInitFailure reason) {
    switch (reason) {
        case StoreInitFailure::kPurchasingUnavailable:
            return "IAP: Purchasing Unavailable!";
        case StoreInitFailure::kNoProductsAvailable:
            return "IAP: No Products Available!";
        case StoreInitFailure::kAppNotKnown:
            return "IAP: App Not Known!";
        case StoreInitFailure::kOther:
            break;
    }
    return "Initialize failed!";
}

}  // namespace

// ---- The shared listener

void KOTRIL_PurchaserListener::OnInitialized() {
    Event_OnInitialized.Raise();
}

void KOTRIL_PurchaserListener::OnInitializeFailed(StoreInitFailure reason) {
    Event_OnInitializeFailed.Raise(reason);
}

void KOTRIL_PurchaserListener::OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailure reason) {
    // Taken off the asked list before the windows are told, so a handler that starts the same
    // purchase again adds a fresh entry which this answer does not remove.
    Answered(product.id);
    Log::Warning(std::string("ProcessPurchase: FAIL. ") + StorePurchaseFailureName(reason));
    Event_OnPurchaseFailed.Raise(product, reason);
}

// The keeper gets the bag before the event is raised. Whether it reports the purchase complete or
// pending changes only the return value: the event goes out either way.
bool KOTRIL_PurchaserListener::ProcessPurchase(const StoreProduct& product) {
    // False when nothing in this run waits for the product, as with a purchase begun before a
    // restart: the asked list lives in memory only.
    const bool asked = Answered(product.id);
    const int bag = KOTRIL_Purchaser::BagOf(product.id);
    // A product that is no bag has no coins to wait for; the test stops at bag < 0, so kBagCoins
    // is not indexed with -1.
    const bool complete = bag < 0 || KOTRIL_PurchaseKeeper::Instance()->StorePurchase(
                                         product, KOTRIL_Purchaser::kBagCoins[bag], asked);
    Event_ProcessPurchase.Raise(product);
    Analytics::LogEvent("IAPCompleted");
    return complete;
}

void KOTRIL_PurchaserListener::Asked(const std::string& productId) {
    _asked.insert(productId);
}

bool KOTRIL_PurchaserListener::Answered(const std::string& productId) {
    auto it = _asked.find(productId);
    if (it == _asked.end()) return false;
    // Erases one entry through the iterator, where erasing by value would drop all equal ones.
    // With the same bag asked twice, the first answer leaves one entry and the second still counts
    // as asked.
    _asked.erase(it);
    return true;
}

// ---- The window

void KOTRIL_Purchaser::Awake() {
    GetGameObject()->SetTag("IAP");
    RegisterMessage("Close", [this] { Close(); });
}

// On the first showing _started is still false and the store is left to Start, which subscribes
// first; otherwise an answer could come before the window listens.
void KOTRIL_Purchaser::OnEnable() {
    OnOpen.Raise();
    // A window kept under a scene's coin counter opens in the middle of the view, not at the counter.
    if (Camera* camera = Camera::ForLayer(GetGameObject()->Layer())) {
        const Vector3 middle = camera->GetGameObject()->transform.Position();
        // Only x and y follow the camera. The window keeps its own z, and with it its depth in the
        // scene.
        const Vector3 at = GetGameObject()->transform.Position();
        GetGameObject()->transform.SetPosition({middle.x, middle.y, at.z});
    }
    if (_timerButtonVideo) _timerButtonVideo->SetText("-");
    RestoreTimer();
    HideVideoButtons();
    // A window shown again fills its labels at once, or tries the store again after a failed start.
    if (_started) InitializePurchasing();
}

void KOTRIL_Purchaser::Start() {
    _started = true;
    Subscribe(true);
    InitializePurchasing();
}

void KOTRIL_Purchaser::OnDisable() {
    StoreTimer();
}

// The listener is static and outlives the window, so the handlers have to come off here, or its
// events would still point at a destroyed window.
void KOTRIL_Purchaser::OnDestroy() {
    Subscribe(false);
    StoreTimer();
}

void KOTRIL_Purchaser::Subscribe(bool on) {
    // A repeated call changes nothing, so no handler is added twice, which would announce one
    // purchase twice.
    if (on == _subscribed) return;
    _subscribed = on;
    using P = KOTRIL_Purchaser;
    if (on) {
        _listener.Event_OnInitialized.Add(this, &P::OnInitialized);
        _listener.Event_OnInitializeFailed.Add(this, &P::OnInitializeFailed);
        _listener.Event_OnPurchaseFailed.Add(this, &P::OnPurchaseFailed);
        _listener.Event_ProcessPurchase.Add(this, &P::ProcessPurchase);
    } else {
        _listener.Event_OnInitialized.Remove(this, &P::OnInitialized);
        _listener.Event_OnInitializeFailed.Remove(this, &P::OnInitializeFailed);
        _listener.Event_OnPurchaseFailed.Remove(this, &P::OnPurchaseFailed);
        _listener.Event_ProcessPurchase.Remove(this, &P::ProcessPurchase);
    }
}

bool KOTRIL_Purchaser::Shown() const {
    return GetGameObject()->ActiveInHierarchy();
}

bool KOTRIL_Purchaser::IsInitialized() {
    return Store::Instance().IsInitialized();
}

// Touches stay blocked until the labels are filled. A store already running is used as it is;
// otherwise the answer comes through the listener, and OnInitialized or OnInitializeFailed carries
// on from there.
void KOTRIL_Purchaser::InitializePurchasing() {
    Disable();
    if (IsInitialized()) {
        FillLabels();
        Enable();
        return;
    }
    // Comes before Initialize, since entries left from an earlier start would make a later answer
    // look asked for.
    _listener.Forget();
    Store::Instance().Initialize(
        {KOTRIL_PurchaserItems::_bagCoins500, KOTRIL_PurchaserItems::_bagCoins1500,
         KOTRIL_PurchaserItems::_bagCoins3000, KOTRIL_PurchaserItems::_bagCoins10000},
        &_listener);
}

std::string KOTRIL_Purchaser::TitleOf(const std::string& storeTitle) {
    // Without a bracket, find gives npos and the whole title stays. "500 coins (Game)" becomes
    // "500 coins ", with the blank before the bracket kept.
    return storeTitle.substr(0, storeTitle.find('('));
}

void KOTRIL_Purchaser::FillLabels() {
    const std::vector<StoreProduct> products = Store::Instance().Products();
    // Label i takes product i, so the store's list has to run from small to heavy like kBagCoins.
    // With fewer than four products the remaining titles and prices keep their text.
    for (std::size_t i = 0; i < 4; ++i) {
        if (i < products.size()) {
            if (_descriptions[i]) _descriptions[i]->SetText(TitleOf(products[i].title));
            if (_prices[i]) _prices[i]->SetText(products[i].priceText);
        }
        // The amounts the bag events credit, on every opening.
        if (_coins[i]) _coins[i]->SetText(std::to_string(kBagCoins[i]));
    }
}

void KOTRIL_Purchaser::OnInitialized() {
    // A hidden window can skip this: OnEnable calls InitializePurchasing again when it is next
    // shown.
    if (!Shown()) return;
    FillLabels();
    Enable();
}

void KOTRIL_Purchaser::OnInitializeFailed(StoreInitFailure reason) {
    if (!Shown()) return;
    LogError(StoreInitFailureName(reason));
    // Raised before CloseUnlessTold looks at _closeAfterBox, because a handler may open
    // ErrorMessageBox, which sets that flag.
    _OnErrorPurchase.Raise(InitFailureText(reason));
    CloseUnlessTold();
}

void KOTRIL_Purchaser::Enable() {
    if (_skinWorking) _skinWorking->SetActive(false);
    for (BoxCollider* c : GetGameObject()->GetComponentsInChildren<BoxCollider>(true)) c->SetEnabled(true);
    HideVideoButtons();
}

// Calls do not nest: one Enable undoes any number of them, so callers may block a window that is
// already blocked.
void KOTRIL_Purchaser::Disable() {
    if (_skinWorking) _skinWorking->SetActive(true);
    // The backdrop goes on swallowing touches meant for the screen below.
    for (BoxCollider* c : GetGameObject()->GetComponentsInChildren<BoxCollider>(true))
        if (c->GetGameObject()->Name() != "Background") c->SetEnabled(false);
}

// ---- Buying

void KOTRIL_Purchaser::BuyBagSmall() {
    // Blocked before the request, so that a second touch cannot start another purchase while the
    // store works. The other bags do the same.
    Disable();
    BuyProductID(KOTRIL_PurchaserItems::_bagCoins500);
}
void KOTRIL_Purchaser::BuyBagMedium() {
    Disable();
    BuyProductID(KOTRIL_PurchaserItems::_bagCoins1500);
}
void KOTRIL_Purchaser::BuyBagBig() {
    Disable();
    BuyProductID(KOTRIL_PurchaserItems::_bagCoins3000);
}
void KOTRIL_Purchaser::BuyBagHeavy() {
    Disable();
    BuyProductID(KOTRIL_PurchaserItems::_bagCoins10000);
}

// A store that is not ready and a product that cannot be bought both raise the error event and
// close the window, unless a box tells the player first. An exception is only logged, and the
// window is given back.
void KOTRIL_Purchaser::BuyProductID(const std::string& productId) {
    try {
        _OnStartPurchase.Raise(productId);
        if (!IsInitialized()) {
            LogError(_ErrorNotInitialized);
            _OnErrorPurchase.Raise(_ErrorNotInitialized);
            CloseUnlessTold();
            return;
        }
        const std::optional<StoreProduct> product = Store::Instance().Product(productId);
        if (!product || !product->available) {
            LogError(_ErrorPurchaseIdNotFound);
            _OnErrorPurchase.Raise(_ErrorPurchaseIdNotFound);
            CloseUnlessTold();
            return;
        }
        Log::Info("Purchasing product asychronously: '" + productId + "'");
        // Noted before Purchase, so that an answer given inside that call already finds its entry.
        _listener.Asked(productId);
        Store::Instance().Purchase(productId);
    } catch (const std::exception& e) {
        LogError(std::string("BuyProductID: FAIL. Exception during purchase. ") + e.what());
        Enable();
    }
}

// The result indexes kBagCoins and the callbacks in ProcessPurchase, so these lists must keep one
// order. By default "bag.coins.big" gives 2, which is 3000 coins.
int KOTRIL_Purchaser::BagOf(const std::string& productId) {
    const std::string* ids[] = {&KOTRIL_PurchaserItems::_bagCoins500, &KOTRIL_PurchaserItems::_bagCoins1500,
                                &KOTRIL_PurchaserItems::_bagCoins3000,
                                &KOTRIL_PurchaserItems::_bagCoins10000};
    for (int i = 0; i < 4; ++i)
        if (productId == *ids[i]) return i;
    return -1;
}

// The shown window tells the player; the listener has credited the coins already.
void KOTRIL_Purchaser::ProcessPurchase(StoreProduct product) {
    if (!Shown()) return;
    // Touches stay blocked when this method ends; it does not call Enable itself, so the callbacks
    // decide what follows.
    Disable();
    CallbackList* bags[] = {&_PurchasedBagSmall, &_PurchasedBagMedium, &_PurchasedBagBig,
                            &_PurchasedBagHeavy};
    const int bag = BagOf(product.id);
    if (bag >= 0) {
        Log::Info("ProcessPurchase: PASS. Product: '" + product.id + "'");
        bags[bag]->Invoke();
    } else {
        LogError("ProcessPurchase: FAIL. Unrecognized product: '" + product.id + "'");
        _PurchasedFailed.Invoke();
    }
}

void KOTRIL_Purchaser::OnPurchaseFailed(StoreProduct /*product*/, StorePurchaseFailure reason) {
    if (!Shown()) return;
    Disable();
    // A cancelled purchase is no failure to report: the window comes back without a message and
    // without _PurchasedFailed.
    if (reason == StorePurchaseFailure::kUserCancelled) {
        Enable();
        return;
    }
    LogError(std::string("ProcessPurchase: FAIL. ") + StorePurchaseFailureName(reason));
    // A handler of _PurchasedFailed may destroy the window. The Ref then tests false, and the
    // message box is skipped instead of being opened on a dead object.
    Ref<KOTRIL_Purchaser> self(this);
    _PurchasedFailed.Invoke();
    if (self) MessageBox(Util_Texts::getText(kTextPurchaseFailed));
}

// ---- Message box and closing

void KOTRIL_Purchaser::MessageBox(const std::string& error) {
    Disable();
    GameObject* g = Instantiate(_messageBoxTemplate, GetGameObject());
    auto* box = g ? g->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    // Without a box there is no OK to give the window back, so it is enabled here at once.
    if (!box) {
        if (g) Object::Destroy(g);
        Enable();
        return;
    }
    g->transform.SetLocalPosition({0, 0, 0});
    box->setCaption("QV VADE VUVOVU");
    box->setText(error);
    // A failure told: OK alone, which gives the window back.
    box->HideNO();
    box->OnOK.Add(this, &KOTRIL_Purchaser::HandleMessageBox_OnOK);
    g->SetActive(true);
    _messageBox = g;
}

void KOTRIL_Purchaser::ErrorMessageBox(const std::string& error) {
    MessageBox(error);
    // True only with a box open. Without one nobody could press OK, so the flag stays false and
    // CloseUnlessTold closes the window directly.
    _closeAfterBox = static_cast<bool>(_messageBox);
}

void KOTRIL_Purchaser::HandleMessageBox_OnOK() {
    if (GameObject* box = _messageBox.Get()) Object::Destroy(box);
    _messageBox.Reset();
    Enable();
    if (_closeAfterBox) {
        // Cleared before closing, or the OK of the next plain message in a reopened window would
        // close it too.
        _closeAfterBox = false;
        Close();
    }
}

void KOTRIL_Purchaser::CloseUnlessTold() {
    // With the error in a box over the window, the box's OK closes it once the player has read it.
    if (!_closeAfterBox) Close();
}

void KOTRIL_Purchaser::Close() {
    // Hidden before the event, so the handlers of OnClose already find the window inactive.
    GetGameObject()->SetActive(false);
    OnClose.Raise();
}

// ---- Restore and the rewarded video

void KOTRIL_Purchaser::RestorePurchases() {
    if (!IsInitialized()) {
        _OnRestorePurchaseError.Invoke();
        LogError(_ErrorRestorePurchases);
        return;
    }
    _OnRestorePurchaseStart.Invoke();
    DebugConsole::Log("RestorePurchases FAIL. Not supported on this platform. Current = Linux");
}

void KOTRIL_Purchaser::ShowVideo() {
    Disable();
}

void KOTRIL_Purchaser::GotReward() {
    Enable();
}

void KOTRIL_Purchaser::GotRewardVideo() {
    auto props = KOTRIL_GameProperties::Instance();
    // Counted in seconds, since Update takes the frame time off it; 150 serves when there are no
    // game properties.
    _timerToEnableVideo = static_cast<float>(props ? props->IAP_BAG_1() : 150);
    Enable();
}

std::string KOTRIL_Purchaser::TimerText(float seconds) {
    // Whole seconds still to go: the last second shows as 1 until it has passed.
    const Parsed<int> whole = Number::ToInt(seconds > 0 ? std::ceil(static_cast<double>(seconds)) : 0.0);
    const long total = whole.status == ParseStatus::kMalformed ? 0 : whole.value;
    char out[48];
    // 3661.2 seconds round up to 3662 and show as 01h:01m:02s. Hours do not wrap at 24, so a
    // longer countdown simply shows more of them.
    std::snprintf(out, sizeof out, "%02ldh:%02ldm:%02lds", total / 3600, total / 60 % 60, total % 60);
    return out;
}

void KOTRIL_Purchaser::RestoreTimer() {
    const float timer = PlayerPrefs::GetFloat(kTimerKey, 0);
    // A stored time that is no whole count of seconds (infinite, not a number, beyond any clock) reads
    // as none.
    if (!Number::ToInt(std::ceil(static_cast<double>(timer))).Ok()) {
        Log::Warning("coin store: unreadable video timer " + Number::Write(timer) + ", none kept");
        _timerToEnableVideo = 0;
        return;
    }
    _timerToEnableVideo = timer;
    if (_timerToEnableVideo <= 0) return;
    const std::string stored = PlayerPrefs::GetString(kTimerDateKey);
    const std::optional<DateTime> at = ShopDates::Parse(stored);
    // With no usable date the time passed is unknown, and the countdown goes on from the full
    // saved value.
    if (!at) {
        Log::Warning("coin store: unreadable video timer date \"" + Log::Excerpt(stored) + "\"");
        return;
    }
    // With 600 seconds saved, a window opened 250 seconds later goes on from 350, and one opened
    // 700 seconds later from 0.
    const auto elapsed = ShopDates::Seconds(Clock::Local()) - ShopDates::Seconds(*at);
    _timerToEnableVideo = std::max(0.0f, _timerToEnableVideo - static_cast<float>(elapsed));
}

// Written at zero too, so that a countdown that has run out replaces the earlier value instead of
// coming back.
void KOTRIL_Purchaser::StoreTimer() {
    PlayerPrefs::SetFloat(kTimerKey, _timerToEnableVideo);
    PlayerPrefs::SetString(kTimerDateKey, ShopDates::Text(Clock::Local()));
    PlayerPrefs::Save();
}

void KOTRIL_Purchaser::HideVideoButtons() {
    if (_buttonVideoOn) _buttonVideoOn->SetActive(false);
    if (_buttonVideoOff) _buttonVideoOff->SetActive(false);
}

void KOTRIL_Purchaser::Update() {
    HideVideoButtons();
    // Once at zero the label is left alone: it keeps the 00h:00m:00s of the last step, or the "-"
    // from OnEnable when no countdown ran.
    if (_timerToEnableVideo <= 0) return;
    _timerToEnableVideo = std::max(0.0f, _timerToEnableVideo - Time::deltaTime);
    if (_timerButtonVideo) _timerButtonVideo->SetText(TimerText(_timerToEnableVideo));
}

void KOTRIL_PurchaserVideoButton::Start() {
    auto props = KOTRIL_GameProperties::Instance();
    if (auto* text = GetComponent<TextMesh>())
        text->SetText(std::to_string(props ? props->IAP_VIDEO() : 200));
}
