/*
 * Holds at most one full-screen advert and turns its callbacks into the flags isError and
 * AdClosed. The order of calls is RequestInterstitial, then a wait until AdLoaded or Error answers
 * true, then ShowAd. Offline, Start destroys the object before it registers as the shared
 * instance.
 */
#include "core/admob_manager.h"

#include "core/model/game_data.h"
#include "platform/engine/scene_manager.h"
#include "platform/services/adverts.h"
#include "platform/services/analytics.h"

void AdmobManager::Start() {
    if (KOTRIL_GameData::OFFLINE) {
        Object::Destroy(GetGameObject());
        return;
    }
    if (!appID.empty()) Adverts::Initialize(appID);
    DontDestroyOnLoad(GetGameObject());
    _current = this;
    if (!analyticsKey.empty()) Analytics::Start(analyticsKey);
}

void AdmobManager::RequestInterstitial() {
    DestroyAd();
    if (adUnitId.empty() || !Adverts::IsInitialized()) {
        isError = true;  // no advert service: the request fails at once
        return;
    }
    interstitial = Adverts::CreateInterstitial(adUnitId);
    // The callbacks test this Ref because the advert may answer after the component is gone.
    Ref<AdmobManager> self(this);
    interstitial->onLoaded = [self] {
        if (self) self->isError = false;
    };
    interstitial->onFailedToLoad = [self](const std::string&) {
        if (self) self->isError = true;
    };
    interstitial->onOpened = [self] {
        if (self) self->AdClosed = false;
    };
    interstitial->onClosed = [self] {
        if (self) self->AdClosed = true;
    };
    interstitial->onLeftApplication = [] {};
    interstitial->Load(true);
}

bool AdmobManager::AdLoaded() const {
    return interstitial && interstitial->IsLoaded();
}

void AdmobManager::ShowAd() {
    if (!AdLoaded()) return;
    interstitial->Show();
    // Set here as well as in onOpened, so a caller reading the flag right after ShowAd finds the
    // advert open.
    AdClosed = false;
}

void AdmobManager::DestroyAd() {
    if (!interstitial) return;
    // Detached before Destroy, so a late event of the old advert cannot change the flags of the
    // next request.
    interstitial->onLoaded = nullptr;
    interstitial->onFailedToLoad = nullptr;
    interstitial->onOpened = nullptr;
    interstitial->onClosed = nullptr;
    interstitial->Destroy();
    interstitial.reset();
}
