#include "hall/hall_scene.h"

#include "accounts/account_templates.h"
#include "core/screen_templates.h"
#include "hall/hall_lists.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

// Stands in for the opening overlay where the account side is built alone: the hall opens at its start.
class OpenAtStart : public Component {
public:
    Ref<KOTRIL_MainMenuController> hall;
    void Start() override {
        if (hall) hall->OnLoadingOpened();
    }
};

}  // namespace

namespace HallScene {

KOTRIL_MainMenuController* BuildAccountSide(GameObject* root) {
    KOTRIL_MainMenuController* hall = BuildAccountObjects(root);
    root->AddComponent<OpenAtStart>()->hall = Ref<KOTRIL_MainMenuController>(hall);
    return hall;
}

KOTRIL_MainMenuController* BuildAccountObjects(GameObject* root) {
    KOTRIL_AccountTemplates::BuildKeyboard(root);

    auto* logout = GameObject::Create("buttonLogout", root);
    logout->transform.localPosition = {6.2f, 4.2f, 0};
    auto* sprite = logout->AddComponent<Sprite>();
    sprite->SetSprite("ui", "ButtonLogout");
    sprite->size = {2.2f, 0.7f};
    sprite->sortingOrder = 20;
    auto* label = GameObject::Create("Text", logout)->AddComponent<TextMesh>();
    label->text = "Logout";
    label->characterSize = 0.3f;
    label->sortingOrder = 21;
    logout->AddComponent<BoxCollider>()->size = {2.2f, 0.7f, 0};
    auto* button = logout->AddComponent<TouchItem>();
    logout->SetActive(false);  // shown once logged on

    auto* hall = root->AddComponent<KOTRIL_MainMenuController>();
    hall->_mainMenuTemplate = KOTRIL_AccountTemplates::FirstMenu();
    hall->_dialogLoginTemplate = KOTRIL_AccountTemplates::DialogLogin();
    hall->_messageBoxTemplate = KOTRIL_AccountTemplates::MessageBox();
    hall->_messageQuestionTemplate = KOTRIL_AccountTemplates::QuestionBox();
    hall->_attendereTemplate = KOTRIL_AccountTemplates::Attendere();
    hall->_recoverPasswordTemplate = KOTRIL_AccountTemplates::RecoverPassword();
    hall->_tutorialTemplate = ScreenTemplates::Tutorial();
    hall->_formRegister = Ref<GameObject>(KOTRIL_AccountTemplates::BuildRegisterForm(root));
    hall->_buttonLogout = Ref<GameObject>(logout);
    button->OnClick.Add(hall, &KOTRIL_MainMenuController::HandleButtons_OnButtonLogout);
    HallLists::BuildTemplates(root);
    return hall;
}

}  // namespace HallScene
