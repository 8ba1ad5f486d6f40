#pragma once
// The interstitial advert service. The local stand-in "loads" on the next poll and, when shown, puts up
// a placeholder panel (AdvertPanel, or whatever a presenter puts up) that a touch closes.
#include <functional>
#include <memory>
#include <string>

class Interstitial {
public:
    enum class State { kIdle, kLoading, kLoaded, kFailed, kShowing, kClosed, kDestroyed };

    // The service's reports, called from Adverts::Poll or from Close.
    std::function<void()> onLoaded;
    std::function<void(const std::string&)> onFailedToLoad;
    std::function<void()> onOpened;
    std::function<void()> onClosed;
    std::function<void()> onLeftApplication;

    explicit Interstitial(std::string unitId) : _unitId(std::move(unitId)) {}

    const std::string& UnitId() const { return _unitId; }
    State GetState() const { return _state; }
    bool IsLoaded() const { return _state == State::kLoaded; }

    // `childDirected` marks the request for child-directed treatment.
    void Load(bool childDirected = true);
    // Shows a loaded advert; anything else is ignored.
    void Show();
    // The panel's touch: ends a shown advert.
    void Close();
    void Destroy();

private:
    friend class Adverts;
    std::string _unitId;
    State _state = State::kIdle;
    bool _reportOpened = false;
};

class Adverts {
public:
    static void Initialize(const std::string& appId);
    static bool IsInitialized();
    static std::shared_ptr<Interstitial> CreateInterstitial(const std::string& unitId);

    // Whether stand-in loads succeed (true by default).
    static void SetLoadsSucceed(bool succeed);
    // In place of AdvertPanel: called with the advert when one is shown; it puts up a panel and calls
    // Close on a touch. Null restores the default.
    static void SetPresenter(std::function<void(std::shared_ptr<Interstitial>)> presenter);
    // The advert on screen, if any.
    static std::shared_ptr<Interstitial> Showing();

    // Delivers due reports; once per frame.
    static void Poll();
    static void Reset();
};
