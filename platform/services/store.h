#pragma once
// The store service for consumable in-app purchases. Answers reach the one listener from Store::Poll,
// never from inside the call that asked, as a real store answers later.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct StoreProduct {
    std::string id;
    std::string title;  // localised
    std::string description;
    std::string priceText;     // localised, with its currency sign
    std::string currencyCode;  // ISO 4217
    bool available = false;
};

enum class StoreInitFailure { kPurchasingUnavailable, kNoProductsAvailable, kAppNotKnown, kOther };
enum class StorePurchaseFailure {
    kUserCancelled,
    kPaymentDeclined,
    kProductUnavailable,
    kNotInitialized,
    kOther
};

const char* StoreInitFailureName(StoreInitFailure failure);
const char* StorePurchaseFailureName(StorePurchaseFailure failure);

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(StoreInitFailure reason) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailure reason) = 0;
    // True marks the purchase complete, so the consumable is consumed; false keeps it pending.
    virtual bool ProcessPurchase(const StoreProduct& product) = 0;
    virtual void OnRestoreFinished(bool /*success*/) {}
};

class Store {
public:
    virtual ~Store() = default;

    // Products by identifier, all consumables. The listener must be removed before it goes away.
    virtual void Initialize(const std::vector<std::string>& productIds, StoreListener* listener) = 0;
    virtual void RemoveListener(StoreListener* listener) = 0;
    virtual bool IsInitialized() const = 0;
    // In the order they were configured.
    virtual std::vector<StoreProduct> Products() const = 0;
    virtual std::optional<StoreProduct> Product(const std::string& id) const = 0;
    virtual void Purchase(const std::string& productId) = 0;
    // Marks a purchase that ProcessPurchase left pending complete (consumed), once what it bought is
    // delivered; a store not yet initialised keeps the request until it is.
    virtual void ConfirmPendingPurchase(const StoreProduct& product) = 0;
    virtual void Restore() = 0;
    // Delivers the answers that are due; once per frame.
    virtual void Poll() = 0;

    // The store the game uses; a LocalStore with the default catalogue until one is set.
    static Store& Instance();
    static void SetInstance(std::unique_ptr<Store> store);
};

// The local stand-in: a catalogue and outcomes chosen by configuration.
class LocalStore : public Store {
public:
    struct Config {
        std::optional<StoreInitFailure> initFailure;           // initialisation fails with this reason
        std::map<std::string, StoreProduct> catalogue;         // products the store knows, by identifier
        std::map<std::string, StorePurchaseFailure> failures;  // purchases of these fail so
        bool processAgainWhenPending =
            true;  // a purchase left pending is offered again at the next Initialize
        bool restoreSucceeds = true;
        // Purchases an earlier run of the app left pending: the store keeps them across runs.
        std::vector<StoreProduct> pending;
    };

    LocalStore();
    explicit LocalStore(Config config);

    // The four coin bags, priced in euro.
    static Config DefaultConfig();

    void Initialize(const std::vector<std::string>& productIds, StoreListener* listener) override;
    void RemoveListener(StoreListener* listener) override;
    bool IsInitialized() const override { return _initialized; }
    std::vector<StoreProduct> Products() const override { return _products; }
    std::optional<StoreProduct> Product(const std::string& id) const override;
    void Purchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const StoreProduct& product) override;
    void Restore() override;
    void Poll() override;

    Config& Settings() { return _config; }
    // Purchases completed (consumed) so far, by identifier.
    const std::vector<std::string>& Consumed() const { return _consumed; }
    // Purchases processed but not yet marked complete, which a later run is offered again.
    const std::vector<StoreProduct>& Pending() const { return _pending; }

private:
    Config _config;
    StoreListener* _listener = nullptr;
    bool _initialized = false;
    std::vector<StoreProduct> _products;
    std::vector<StoreProduct> _pending;  // processed but not marked complete
    std::vector<std::string> _consumed;
    std::deque<std::function<void()>> _answers;
};
