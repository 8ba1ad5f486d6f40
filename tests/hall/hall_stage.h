#pragma once
// A small hall stage for tests that build the hall's account objects alone: three places on stage,
// seven off it (0 to 2 left, 3 to 5 right, 6 beyond), the figure template with its doll on "avatar" and
// the daily dialog.
#include <initializer_list>
#include <string>

#include "accounts/avatar_templates.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/game_object.h"
#include "shop/reward_fidelity.h"

namespace HallStage {

inline GameObject* Places(GameObject* root, const char* name, std::initializer_list<float> xs) {
    auto* parent = GameObject::Create(name, root);
    int i = 0;
    for (float x : xs) {
        auto* place = GameObject::Create(std::to_string(i++), parent);
        place->transform.localPosition = {x, -0.6f, 0};
    }
    return parent;
}

inline void Build(GameObject* root, KOTRIL_MainMenuController* hall) {
    hall->_avatarsLocators = Ref<GameObject>(Places(root, "AvatarsLocators", {-3.2f, 0, 3.2f}));
    hall->_avatorLocatorOffScreen =
        Ref<GameObject>(Places(root, "AvatarsOffScreen", {-12.8f, -9.6f, -6.4f, 6.4f, 9.6f, 12.8f, 16.0f}));
    hall->_avatarTemplate = Template("HallFigure", [](GameObject* parent) {
        GameObject* g = Instantiate(KOTRIL_AvatarTemplates::StageFigure(), parent);
        if (GameObject* skin = g->Find("skin")) skin->SetName("avatar");
        return g;
    });
    hall->_dailyTemplate = KOTRIL_RewardFidelity::DialogTemplate();
}

}  // namespace HallStage
