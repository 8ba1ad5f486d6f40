#pragma once
// The stand-in's advert on screen: a veil over everything, on its own camera above all others, closed by
// a touch anywhere. Adverts::Show puts one up unless another presenter is set.
#include <memory>

#include "platform/engine/component.h"

class Interstitial;

class AdvertPanel : public Component {
public:
    static constexpr int kLayer = 31;
    static constexpr const char* kObjectName = "InterstitialPanel";

    // Creates the panel object (kept across scene loads) for a shown advert.
    static GameObject* Present(std::shared_ptr<Interstitial> advert);

    void Update() override;

private:
    void HandleClick();
    std::weak_ptr<Interstitial> _advert;
};
