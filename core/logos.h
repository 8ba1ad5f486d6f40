#pragma once
// The logos scene; its animation calls ToGame (and the loading object ToMainMenu) at its end.
#include "platform/engine/component.h"

class KOTRIL_Logos : public Component {
public:
    Ref<GameObject> _loadingToMainMenu;
    void ToGame();
    void ToMainMenu();

protected:
    void Awake() override;
};
