#pragma once
// Starts the advert and analytics services and runs the full-screen advert after a match. The ids and
// the key are settings, empty by default; without them no service starts and every advert request
// answers "failed to load", so a match's end goes on at once.
#include <memory>
#include <string>

#include "platform/engine/component.h"

class Interstitial;

class AdmobManager : public Component {
public:
    static AdmobManager* _instance() { return _current.Get(); }

    void RequestInterstitial();
    bool AdLoaded() const;
    bool Error() const { return isError; }
    void ShowAd();
    void DestroyAd();

    void Start() override;

    std::shared_ptr<Interstitial> interstitial;
    std::string adUnitId;
    std::string appID;
    std::string analyticsKey;
    bool AdClosed = true;
    bool isError = false;

private:
    static inline Ref<AdmobManager> _current;
};
