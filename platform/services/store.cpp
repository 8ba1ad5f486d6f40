/*
 * Holds the game's one store and a local implementation that plays out purchases from a
 * configuration. Initialize, Purchase and Restore only queue a closure; Poll, driven by an engine
 * frame hook, runs the closures, which decide the outcome and call the listener. A purchase the
 * listener accepts goes to the consumed list; one it declines waits in the pending list until
 * ConfirmPendingPurchase or another offer completes it. Configuration is read when an answer runs,
 * not when it was asked for.
 */
#include "platform/services/store.h"

#include "platform/engine/engine.h"
#include "platform/services/service_log.h"

namespace {

// Owns the store and registers the poll hook once, on first access. The hook looks at the pointer
// every time it runs, so a store put in by SetInstance is polled without registering again.
std::unique_ptr<Store>& TheStore() {
    static std::unique_ptr<Store> store;
    static const int hook = Engine::AddHook(FrameHook::kNetworkPoll, [] {
        if (store) store->Poll();
    });
    (void)hook;
    return store;
}

}  // namespace

const char* StoreInitFailureName(StoreInitFailure failure) {
    switch (failure) {
        case StoreInitFailure::kPurchasingUnavailable:
            return "PurchasingUnavailable";
        case StoreInitFailure::kNoProductsAvailable:
            return "NoProductsAvailable";
        case StoreInitFailure::kAppNotKnown:
            return "AppNotKnown";
        case StoreInitFailure::kOther:
            return "Other";
    }
    // Reached only by a value outside the enum; the switch covers every named one.
    return "Other";
}

const char* StorePurchaseFailureName(StorePurchaseFailure failure) {
    switch (failure) {
        case StorePurchaseFailure::kUserCancelled:
            return "UserCancelled";
        case StorePurchaseFailure::kPaymentDeclined:
            return "PaymentDeclined";
        case StorePurchaseFailure::kProductUnavailable:
            return "ProductUnavailable";
        case StorePurchaseFailure::kNotInitialized:
            return "NotInitialized";
        case StorePurchaseFailure::kOther:
            return "Unknown";
    }
    return "Unknown";
}

Store& Store::Instance() {
    // Created on demand, so after SetInstance with null the next call builds a default LocalStore.
    if (!TheStore()) TheStore() = std::make_unique<LocalStore>();
    return *TheStore();
}

void Store::SetInstance(std::unique_ptr<Store> store) {
    TheStore() = std::move(store);
}

LocalStore::LocalStore() : LocalStore(DefaultConfig()) {}
// _pending copies from _config, not from the parameter, which has been moved from by then; this
// relies on _config being declared first. Later changes to Settings().pending do not reach
// _pending.
LocalStore::LocalStore(Config config) : _config(std::move(config)), _pending(_config.pending) {}

LocalStore::Config LocalStore::DefaultConfig() {
    Config config;
    struct Bag {
        const char* id;
        const char* title;
        const char* price;
    } bags[] = {
        {"bag.coins.small", "Small bag of coins (500)", "0,99 €"},
        {"bag.coins.medium", "Medium bag of coins (1500)", "2,49 €"},
        {"bag.coins.big", "Big bag of coins (3000)", "4,49 €"},
        {"bag.coins.heavy", "Heavy bag of coins (10000)", "12,99 €"},
    };
    for (const Bag& bag : bags) {
        config.catalogue[bag.id] =
            StoreProduct{bag.id, bag.title, "A bag of coins for the shop", bag.price, "EUR", true};
    }
    return config;
}

// The listener is replaced at once, so answers already queued go to the new one. The identifiers
// are captured by value because the caller's vector may be gone by the time Poll runs.
void LocalStore::Initialize(const std::vector<std::string>& productIds, StoreListener* listener) {
    _listener = listener;
    _answers.emplace_back([this, productIds] {
        if (_config.initFailure) {
            ServiceLog(ServiceLogLevel::kWarning, std::string("Store: initialise failed, ") +
                                                      StoreInitFailureName(*_config.initFailure));
            if (_listener) _listener->OnInitializeFailed(*_config.initFailure);
            return;
        }
        std::vector<StoreProduct> products;
        // One available product is enough. Asking for "bag.coins.small" and an unknown "x"
        // succeeds with two entries, the second unavailable; asking for "x" alone, or for nothing,
        // fails with kNoProductsAvailable.
        bool any = false;
        for (const std::string& id : productIds) {
            auto it = _config.catalogue.find(id);
            StoreProduct p =
                it != _config.catalogue.end() ? it->second : StoreProduct{id, "", "", "", "", false};
            // The catalogue's map key decides the identifier, even if the stored product carries
            // another.
            p.id = id;
            any = any || p.available;
            products.push_back(std::move(p));
        }
        if (!any) {
            if (_listener) _listener->OnInitializeFailed(StoreInitFailure::kNoProductsAvailable);
            return;
        }
        _products = std::move(products);
        _initialized = true;
        ServiceLog(ServiceLogLevel::kInfo,
                   "Store: initialised with " + std::to_string(_products.size()) + " products");
        // The listener hears that the store is ready before old purchases are offered to it.
        if (_listener) _listener->OnInitialized();
        if (_config.processAgainWhenPending) {
            std::vector<StoreProduct> pending;
            // Swapped out first because the loop appends declined purchases to _pending, which
            // would disturb iterating over it. If the listener is removed midway, the rest go back
            // to pending.
            pending.swap(_pending);
            for (const StoreProduct& p : pending) {
                if (_listener && _listener->ProcessPurchase(p)) {
                    _consumed.push_back(p.id);
                } else {
                    _pending.push_back(p);
                }
            }
        }
    });
}

void LocalStore::RemoveListener(StoreListener* listener) {
    // Only the current listener is detached, so an old one leaving late does not cut off its
    // successor. Queued answers still run, but test for null before reporting.
    if (_listener == listener) _listener = nullptr;
}

std::optional<StoreProduct> LocalStore::Product(const std::string& id) const {
    for (const StoreProduct& p : _products) {
        if (p.id == id) return p;
    }
    return std::nullopt;
}

void LocalStore::Purchase(const std::string& productId) {
    _answers.emplace_back([this, productId] {
        // Looked up when the answer runs, so a purchase asked for right after Initialize finds the
        // products if that answer came first in the queue.
        std::optional<StoreProduct> product = Product(productId);
        StoreProduct shown = product ? *product : StoreProduct{productId, "", "", "", "", false};
        std::optional<StorePurchaseFailure> failure;
        // The checks go from general to specific: a product configured to fail with kUserCancelled
        // still reports kNotInitialized before initialisation.
        if (!_initialized) {
            failure = StorePurchaseFailure::kNotInitialized;
        } else if (!product || !product->available) {
            failure = StorePurchaseFailure::kProductUnavailable;
        } else if (auto it = _config.failures.find(productId); it != _config.failures.end()) {
            failure = it->second;
        }
        if (failure) {
            ServiceLog(ServiceLogLevel::kInfo,
                       "Store: purchase of " + productId + " failed, " + StorePurchaseFailureName(*failure));
            if (_listener) _listener->OnPurchaseFailed(shown, *failure);
            return;
        }
        ServiceLog(ServiceLogLevel::kInfo, "Store: purchased " + productId);
        // Without a listener the purchase is kept as pending, not lost.
        if (_listener && _listener->ProcessPurchase(shown)) {
            _consumed.push_back(productId);
        } else {
            _pending.push_back(shown);
        }
    });
}

void LocalStore::ConfirmPendingPurchase(const StoreProduct& product) {
    // Completes one entry per call: if the same product is pending twice, the second stays. An
    // identifier that is not pending changes nothing.
    for (auto it = _pending.begin(); it != _pending.end(); ++it) {
        if (it->id != product.id) continue;
        ServiceLog(ServiceLogLevel::kInfo, "Store: pending purchase of " + product.id + " completed");
        _consumed.push_back(it->id);
        _pending.erase(it);
        return;
    }
}

void LocalStore::Restore() {
    _answers.emplace_back([this] {
        bool ok = _initialized && _config.restoreSucceeds;
        if (_listener) _listener->OnRestoreFinished(ok);
    });
}

void LocalStore::Poll() {
    // Answers queued while answering wait for the next poll.
    std::deque<std::function<void()>> due;
    // Taking the whole queue bounds the work: a listener that calls Purchase from a callback adds
    // to _answers, not to the batch being run.
    due.swap(_answers);
    while (!due.empty()) {
        std::function<void()> answer = std::move(due.front());
        due.pop_front();
        answer();
    }
}
