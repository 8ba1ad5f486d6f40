// The hall's own-profile button and the card-code form's handlers.
#include <gtest/gtest.h>

#include "hall_replies.h"

#include "accounts/avatar_character_setup.h"
#include "accounts/avatar_profile.h"
#include "accounts/form_register_card.h"
#include "accounts/remembered_account.h"
#include "core/player.h"
#include "foundation/texts.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/toolkit/text_input.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "server/server_fixture.h"

namespace {

class HallProfile : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        TouchManager::Reset();
        KOTRIL_MainMenuController::ResetStaticsForTests();
        KOTRIL_MainMenuController::IsConnect = [] { return true; };
        server->ReplyFile(Script("login.php"), "replies/login.xml");
        server->Reply(Script("get_coins.php"), "<result><error id=\"0\"/><coins value=\"50\"/></result>");
        ReplyHallAfterLogon(*server, Script(""), 0);
        PlayerPrefs::SetString("_user", "Mara");
        PlayerPrefs::SetInt("_rememberme", 1);
        KOTRIL_RememberedAccount::StorePassword("Wv8rTq");
        auto* cam = GameObject::Create("Camera");
        cam->transform.localPosition = {0, 0, -10};
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        hall = HallScene::BuildAccountSide(GameObject::Create("Hall"));
        driver->Step(2);
        ASSERT_TRUE(RunUntil([this] { return driver->IsActive("Hall/buttonLogout"); }, 600));
        // The figure build after the logon ends with the hall enabled.
        ASSERT_TRUE(RunUntil([this] { return hall->ButtonsEnabled() && !hall->_attendere; }, 600));
    }
    void TearDown() override {
        ServerFixture::TearDown();
        TouchManager::Reset();
    }
    std::string BoxText() {
        GameObject* g = driver->Find("Hall/MessageBox/text");
        return g ? g->GetComponent<TextMesh>()->text : "<no box>";
    }
    KOTRIL_MainMenuController* hall = nullptr;
};

TEST_F(HallProfile, TheProfileButtonOpensTheProfileAndItsExitGivesTheHallBack) {
    hall->HandleButtons_OnButtonProfile();
    driver->Step(2);
    ASSERT_TRUE(hall->_avatarProfile);
    EXPECT_FALSE(hall->ButtonsEnabled());
    const auto& mine = *game->Player()->Properties()->_avatar;
    auto* figure = hall->_avatarProfile->_avatar->GetComponent<KOTRIL_AvatarCharacterSetup>();
    EXPECT_EQ(figure->_indexVolto, mine._index_head);
    EXPECT_EQ(figure->_grender, mine._grender);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/AvatarProfile/Buttons/Exit"));
    EXPECT_FALSE(hall->_avatarProfile);
    EXPECT_FALSE(driver->Find("Hall/AvatarProfile"));
    EXPECT_TRUE(hall->ButtonsEnabled());
}

TEST_F(HallProfile, TheEraseButtonClosesTheProfileAndAsksForTheDeletion) {
    hall->HandleButtons_OnButtonProfile();
    driver->Step(2);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/AvatarProfile/Buttons/Erase"));
    EXPECT_FALSE(driver->Find("Hall/AvatarProfile"));
    EXPECT_TRUE(driver->Find("Hall/QuestionBox"));
    EXPECT_FALSE(hall->ButtonsEnabled());
}

TEST_F(HallProfile, TheCardCodeFormEndsInAThankYouBoxOrClosesQuietly) {
    auto open = [this] {
        auto* g = GameObject::Create("RegisterCard", hall->GetGameObject());
        auto* form = g->AddComponent<KOTRIL_FormRegisterCard>();
        form->_code = Ref<TextInput>(GameObject::Create("code", g)->AddComponent<TextInput>());
        form->OnRegisterCard.Add(hall, &KOTRIL_MainMenuController::HandleRegisterCard_OnRegisterCard);
        form->OnClose.Add(hall, &KOTRIL_MainMenuController::HandleRegisterCard_OnClose);
        hall->_registerCard = Ref<KOTRIL_FormRegisterCard>(form);
        hall->Disable();
        return form;
    };
    open()->OnRegister();
    driver->Step(1);
    EXPECT_FALSE(driver->Find("Hall/RegisterCard"));
    EXPECT_FALSE(hall->_registerCard);
    EXPECT_EQ(BoxText(), Util_Texts::getText(20032));
    EXPECT_FALSE(hall->ButtonsEnabled());
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));

    open()->OnExit();
    driver->Step(1);
    EXPECT_FALSE(driver->Find("Hall/RegisterCard"));
    EXPECT_TRUE(hall->ButtonsEnabled());
}

}  // namespace
