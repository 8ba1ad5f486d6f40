/*
 * Builds the object that shows an advert and takes it down again: a touch only closes the advert,
 * and the next Update finds it no longer showing and destroys the panel.
 */
#include "platform/services/advert_panel.h"

#include "platform/engine/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/sorting_layers.h"
#include "platform/services/adverts.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/screen_overlay.h"
#include "platform/toolkit/touch_item.h"

GameObject* AdvertPanel::Present(std::shared_ptr<Interstitial> advert) {
    GameObject* root = GameObject::Create(kObjectName);
    DontDestroyOnLoad(root);
    root->SetLayer(kLayer);
    auto* camera = root->AddComponent<Camera>();
    camera->depth = 1000;
    // Layer 31 is the top bit of a 32-bit mask, hence the unsigned 1.
    camera->cullingMask = 1u << kLayer;
    camera->clearFlags = CameraClear::kDepthOnly;

    GameObject* veil = GameObject::Create("veil", root);
    veil->SetLayer(kLayer);
    veil->transform.SetLocalPosition({0, 0, 1});
    auto* overlay = veil->AddComponent<ScreenOverlay>();
    overlay->color = Color{0.05f, 0.05f, 0.08f, 0.92f};
    auto* box = veil->AddComponent<BoxCollider>();
    box->size = {1000, 1000, 0};  // far past any view: a touch anywhere closes it
    auto* touch = veil->AddComponent<TouchItem>();

    auto* panel = root->AddComponent<AdvertPanel>();
    // Held weakly, so the panel does not keep alive an advert that its owner has dropped.
    panel->_advert = advert;
    touch->OnClick.Add(panel, &AdvertPanel::HandleClick);
    return root;
}

void AdvertPanel::HandleClick() {
    // The lock holds the advert through Close, whose onClosed callback may drop the owner's last
    // reference.
    if (auto advert = _advert.lock()) advert->Close();
}

void AdvertPanel::Update() {
    // Gone with its advert, however that ended.
    auto advert = _advert.lock();
    if (!advert || advert->GetState() != Interstitial::State::kShowing) Object::Destroy(GetGameObject());
}
