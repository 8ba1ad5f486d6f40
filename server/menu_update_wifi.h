#pragma once
// The connectivity icon of the menus: `_on` while the server answers, `_off` while it does not.
#include "platform/engine/component.h"

class KOTRIL_MenuUpdateWifi : public Component {
public:
    Ref<GameObject> _on;
    Ref<GameObject> _off;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleOnInternetOnLine();
    void HandleOnInternetOffLine();
    void Show(bool online);
};
