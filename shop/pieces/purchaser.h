#pragma once
// The coin store: a window that sells four bags of coins through the store service. It initialises the
// store once per run, shows each bag's title, price and coins, starts purchases and turns the store's
// answers into the window's result events, a message box or closing. Only a shown window acts on the
// answers: a kept window and a created copy may both exist, and one purchase must pay once.
#include <set>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"
#include "platform/services/store.h"

class TextMesh;

// The bags' product identifiers. The four settings default to the bag keys.
class KOTRIL_PurchaserItems {
public:
    static constexpr const char* kProductIDBagCoinsSmall = "bag.coins.small";
    static constexpr const char* kProductIDBagCoinsMedium = "bag.coins.medium";
    static constexpr const char* kProductIDBagCoinsBig = "bag.coins.big";
    static constexpr const char* kProductIDBagCoinsHeavy = "bag.coins.heavy";
    static inline std::string _bagCoins500 = kProductIDBagCoinsSmall;
    static inline std::string _bagCoins1500 = kProductIDBagCoinsMedium;
    static inline std::string _bagCoins3000 = kProductIDBagCoinsBig;
    static inline std::string _bagCoins10000 = kProductIDBagCoinsHeavy;
};

// The one object the store service knows; it forwards the store's four callbacks as events. A bag's
// coins are credited here, once per purchase whichever windows are open or hidden, through the purchase
// record: the purchase stays pending in the store until the server has confirmed them.
class KOTRIL_PurchaserListener : public StoreListener {
public:
    ClassEvent<> Event_OnInitialized;
    ClassEvent<StoreInitFailure> Event_OnInitializeFailed;
    ClassEvent<StoreProduct, StorePurchaseFailure> Event_OnPurchaseFailed;
    ClassEvent<StoreProduct> Event_ProcessPurchase;

    void OnInitialized() override;
    void OnInitializeFailed(StoreInitFailure reason) override;
    void OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailure reason) override;
    // A bag: pending (false) until its coins are confirmed, offline complete once they are stored; any
    // other product complete.
    bool ProcessPurchase(const StoreProduct& product) override;
    // A purchase of the product was started in this run (and the store has not answered it yet).
    void Asked(const std::string& productId);
    // The store is started anew: nothing has been asked of it yet.
    void Forget() { _asked.clear(); }

private:
    bool Answered(const std::string& productId);
    std::multiset<std::string> _asked;
};

class KOTRIL_Purchaser : public Component {
public:
    static inline KOTRIL_PurchaserListener _listener;
    static inline ClassEvent<> OnClose;
    static inline ClassEvent<> OnOpen;

    Event<std::string> _OnStartPurchase;
    Event<std::string> _OnErrorPurchase;
    CallbackList _OnRestorePurchaseStart;
    CallbackList _OnRestorePurchaseCompleted;
    CallbackList _OnRestorePurchaseError;
    CallbackList _PurchasedBagSmall;
    CallbackList _PurchasedBagMedium;
    CallbackList _PurchasedBagBig;
    CallbackList _PurchasedBagHeavy;
    CallbackList _PurchasedFailed;
    Template _messageBoxTemplate;  // a KOTRIL_FormMessageBox
    Ref<GameObject> _messageBox;
    bool _closeAfterBox = false;  // the open box tells of an error that closes the window
    Ref<GameObject> _buttonVideoOn;
    Ref<GameObject> _buttonVideoOff;
    static inline const std::string _ErrorNotInitialized = "BuyProductID FAIL. Not initialized.";
    static inline const std::string _ErrorPurchaseIdNotFound =
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase";
    static inline const std::string _ErrorRestorePurchases = "RestorePurchases FAIL. Not initialized.";
    Ref<TextMesh> _timerButtonVideo;
    Ref<TextMesh> _descriptions[4];
    Ref<TextMesh> _prices[4];
    Ref<TextMesh> _coins[4];
    Ref<GameObject> _skinWorking;
    float _timerToEnableVideo = 0;

    // The coins each bag's event credits, small to heavy.
    static constexpr int kBagCoins[4] = {500, 1500, 3000, 10000};
    static constexpr int kTextPurchaseFailed = 60;

    void Close();
    void BuyBagSmall();
    void BuyBagMedium();
    void BuyBagBig();
    void BuyBagHeavy();
    void BuyProductID(const std::string& productId);
    void RestorePurchases();
    static bool IsInitialized();
    void InitializePurchasing();
    void Enable();
    void Disable();
    void MessageBox(const std::string& error);
    // The message box of an error that closes the window: its OK closes it.
    void ErrorMessageBox(const std::string& error);
    void HandleMessageBox_OnOK();
    void ShowVideo();
    void GotReward();
    void GotRewardVideo();
    // "HHh:MMm:SSs" of a count of seconds.
    static std::string TimerText(float seconds);
    // The bag (0 small to 3 heavy) of a store product, -1 for none.
    static int BagOf(const std::string& productId);
    // A store title without its "(...)" suffix.
    static std::string TitleOf(const std::string& storeTitle);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CloseUnlessTold();
    void OnInitialized();
    void OnInitializeFailed(StoreInitFailure reason);
    void OnPurchaseFailed(StoreProduct product, StorePurchaseFailure reason);
    void ProcessPurchase(StoreProduct product);
    bool Shown() const;
    void FillLabels();
    void RestoreTimer();
    void StoreTimer();
    void HideVideoButtons();
    void Subscribe(bool on);
    bool _started = false;
    bool _subscribed = false;
};

// The rewarded-video button's label: the coins a video would give.
class KOTRIL_PurchaserVideoButton : public Component {
protected:
    void Start() override;
};
