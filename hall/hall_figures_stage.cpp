#include "hall/hall_figures_stage.h"

#include "accounts/avatar_templates.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/game_object.h"
#include "shop/pieces/reward_fidelity.h"

namespace {

constexpr float kStageY = -0.6f;

GameObject* Places(GameObject* root, const char* name, std::initializer_list<float> xs) {
    auto* parent = GameObject::Create(name, root);
    int i = 0;
    for (float x : xs) {
        auto* place = GameObject::Create(std::to_string(i++), parent);
        place->transform.SetLocalPosition({x, kStageY, 0});
    }
    return parent;
}

}  // namespace

namespace HallFiguresStage {

void Build(GameObject* root, KOTRIL_MainMenuController* hall) {
    hall->_avatarsLocators = Ref<GameObject>(Places(root, "AvatarsLocators", {-3.2f, 0, 3.2f}));
    // The waiting places lie past the camera's edges (8.9 units from the centre) by more than a figure's
    // width, so that no waiting figure shows or takes a touch.
    hall->_avatorLocatorOffScreen = Ref<GameObject>(
        Places(root, "AvatarsOffScreen", {-18.4f, -15.2f, -12.0f, 12.0f, 15.2f, 18.4f, 21.6f}));
    // The paper doll sits on the figure's child "avatar".
    hall->_avatarTemplate = Template("HallFigure", [](GameObject* parent) {
        GameObject* g = Instantiate(KOTRIL_AvatarTemplates::StageFigure(), parent);
        if (GameObject* skin = g->Find("skin")) skin->SetName("avatar");
        return g;
    });
    hall->_dailyTemplate = KOTRIL_RewardFidelity::DialogTemplate();
}

}  // namespace HallFiguresStage
