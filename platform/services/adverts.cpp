/*
 * Simulates interstitial adverts: nothing is fetched, and loads succeed or fail as SetLoadsSucceed
 * last chose. Load only marks an advert as loading; Poll, run from a frame hook, finishes loads
 * and reports openings. So onLoaded, onFailedToLoad and onOpened arrive from a poll, while
 * onClosed runs inside Close itself. The shared state lists adverts weakly, and callers own them.
 */
#include "platform/services/adverts.h"

#include <vector>

#include "platform/engine/engine.h"
#include "platform/services/advert_panel.h"
#include "platform/services/service_log.h"

namespace {

struct AdState {
    bool initialized = false;
    bool loadsSucceed = true;
    std::function<void(std::shared_ptr<Interstitial>)> presenter;
    std::vector<std::weak_ptr<Interstitial>> adverts;
    std::weak_ptr<Interstitial> showing;
};

AdState& Shared() {
    static AdState state;
    static const int hook = Engine::AddHook(FrameHook::kNetworkPoll, [] { Adverts::Poll(); });
    (void)hook;
    return state;
}

}  // namespace

void Interstitial::Load(bool childDirected) {
    if (_state == State::kDestroyed || _state == State::kShowing) return;
    _state = State::kLoading;
    ServiceLog(ServiceLogLevel::kInfo,
               "Adverts: request interstitial " + _unitId + (childDirected ? " (child-directed)" : ""));
}

void Interstitial::Show() {
    if (_state != State::kLoaded) return;
    _state = State::kShowing;
    _reportOpened = true;
    ServiceLog(ServiceLogLevel::kInfo, "Adverts: show interstitial " + _unitId);
    AdState& s = Shared();
    for (const auto& weak : s.adverts) {
        // The list yields the shared pointer the presenter needs; an advert not made by
        // CreateInterstitial is not found here and gets no presenter.
        if (auto ad = weak.lock(); ad.get() == this) {
            s.showing = ad;
            if (s.presenter) {
                s.presenter(ad);
            } else {
                AdvertPanel::Present(ad);
            }
        }
    }
}

void Interstitial::Close() {
    if (_state != State::kShowing) return;
    _state = State::kClosed;
    // An advert closed before a poll has reported its opening never reports it.
    _reportOpened = false;
    Shared().showing.reset();
    ServiceLog(ServiceLogLevel::kInfo, "Adverts: interstitial closed");
    // Last, so the callback sees the advert closed and may load it again at once.
    if (onClosed) onClosed();
}

void Interstitial::Destroy() {
    // Runs no onClosed, and Load refuses the advert from here on.
    if (_state == State::kShowing) Shared().showing.reset();
    _state = State::kDestroyed;
    _reportOpened = false;
}

void Adverts::Initialize(const std::string& appId) {
    Shared().initialized = true;
    ServiceLog(ServiceLogLevel::kInfo, "Adverts: initialised for " + appId);
}

bool Adverts::IsInitialized() {
    return Shared().initialized;
}

std::shared_ptr<Interstitial> Adverts::CreateInterstitial(const std::string& unitId) {
    auto ad = std::make_shared<Interstitial>(unitId);
    Shared().adverts.push_back(ad);
    return ad;
}

void Adverts::SetLoadsSucceed(bool succeed) {
    Shared().loadsSucceed = succeed;
}

void Adverts::SetPresenter(std::function<void(std::shared_ptr<Interstitial>)> presenter) {
    Shared().presenter = std::move(presenter);
}

std::shared_ptr<Interstitial> Adverts::Showing() {
    return Shared().showing.lock();
}

void Adverts::Poll() {
    AdState& s = Shared();
    // Strong references keep each advert alive through its callback, and callbacks may add to the
    // shared list without disturbing the loop below.
    std::vector<std::shared_ptr<Interstitial>> live;
    for (const auto& weak : s.adverts) {
        if (auto ad = weak.lock()) live.push_back(std::move(ad));
    }
    s.adverts.assign(live.begin(), live.end());
    for (const auto& ad : live) {
        if (ad->_state == Interstitial::State::kLoading) {
            if (s.loadsSucceed) {
                // The state changes before the callback, so onLoaded may call Show at once;
                // onOpened then follows at the next poll, since a pass takes one branch per
                // advert.
                ad->_state = Interstitial::State::kLoaded;
                if (ad->onLoaded) ad->onLoaded();
            } else {
                ad->_state = Interstitial::State::kFailed;
                ServiceLog(ServiceLogLevel::kWarning, "Adverts: no fill for " + ad->_unitId);
                if (ad->onFailedToLoad) ad->onFailedToLoad("No fill");
            }
        } else if (ad->_reportOpened) {
            ad->_reportOpened = false;
            if (ad->onOpened) ad->onOpened();
        }
    }
}

void Adverts::Reset() {
    // The frame hook stays registered; adverts still held by callers leave the list and are polled
    // no more.
    Shared() = AdState();
}
