// The hall's own-profile button and the card-code form's handlers.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "hall_replies.h"

#include "accounts/avatar_character_setup.h"
#include "accounts/avatar_profile.h"
#include "accounts/form_register_card.h"
#include "accounts/model/remembered_account.h"
#include "core/model/player.h"
#include "foundation/texts.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "hall/own_avatar.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/text_input.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "server/server_fixture.h"
#include "../accounts/profile_fixture.h"
#include "platform/formats/xml.h"
#include "platform/storage/player_prefs.h"

namespace {

// Drives the hall's account side headless against a fake server and checks what its handlers leave
// behind. HallProfile logs on with a remembered account and waits for an enabled hall. Its tests
// then open and close the profile, ask for the deletion, or run the card-code form, watching
// whether the hall's buttons are on or off. HallProfileRoad starts the hall inside each test
// instead, because the offline mode has to be chosen first, and follows an edit from the editor's
// Save to the stored or sent avatar.
class HallProfile : public ServerFixture {
protected:
    // Replies and remembered credentials must be in place before BuildAccountSide, since the hall
    // logs on from them as soon as it runs. A wait that fails here is fatal, so GoogleTest skips
    // the test body.
    void SetUp() override {
        ServerFixture::SetUp();
        TouchManager::Reset();
        KOTRIL_MainMenuController::ResetStaticsForTests();
        // Set after the statics are reset, so that the reset cannot undo it.
        KOTRIL_MainMenuController::IsConnect = [] { return true; };
        server->ReplyFile(Script("login.php"), "replies/login.xml");
        server->Reply(Script("get_coins.php"), "<result><error id=\"0\"/><coins value=\"50\"/></result>");
        // With 0 players hall.php answers an empty list, so these tests do not depend on other
        // players.
        ReplyHallAfterLogon(*server, Script(""), 0);
        PlayerPrefs::SetString("_user", "Mara");
        PlayerPrefs::SetInt("_rememberme", 1);
        KOTRIL_RememberedAccount::StorePassword("Wv8rTq");
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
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
    // A missing box gives a readable text instead of a null access, so a failed comparison shows
    // the cause.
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
    // The profile's figure is compared with the player's own avatar data, so no index is written
    // into the test.
    const auto& mine = *game->Player()->Properties()->_avatar;
    auto* figure = hall->_avatarProfile->_avatar->GetComponent<KOTRIL_AvatarCharacterSetup>();
    EXPECT_EQ(figure->_indexVolto, mine._index_head);
    EXPECT_EQ(figure->_grender, mine._grender);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/AvatarProfile/Buttons/Exit"));
    // Both the hall's reference and the object in the scene must be gone.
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
    // The hall stays disabled because the question is still open; this test gives no answer to it.
    EXPECT_FALSE(hall->ButtonsEnabled());
}

TEST_F(HallProfile, TheCardCodeFormEndsInAThankYouBoxOrClosesQuietly) {
    // Builds the form under the hall with both events wired and the hall disabled, the state the
    // two handlers start from. Disabling matters: without it, the later check for enabled buttons
    // would pass even if closing did nothing.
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
    // The form is gone but the thank-you box now holds the hall, so its buttons must stay off
    // until the box is answered.
    EXPECT_FALSE(hall->ButtonsEnabled());
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));

    Ref<GameObject> bottom(GameObject::Create("BottomButtons", hall->GetGameObject()));
    hall->_bottomButtons = bottom;
    // Starts hidden, so that finding it active at the end shows that closing the form brought it
    // back.
    bottom->SetActive(false);
    open()->OnExit();
    driver->Step(1);
    EXPECT_FALSE(driver->Find("Hall/RegisterCard"));
    EXPECT_TRUE(hall->ButtonsEnabled());
    EXPECT_TRUE(bottom->ActiveSelf());
}

// The own profile's editor round trip, opened through the hall, in both modes.
class HallProfileRoad : public ProfileFixture {
protected:
    // Call Offline() before this when the test needs that mode, because the credentials are stored
    // only when OFFLINE is false. It waits for the logon alone, not for the hall's buttons.
    void StartHall() {
        KOTRIL_MainMenuController::IsConnect = [] { return true; };
        server->ReplyFile(Script("login.php"), "replies/login.xml");
        server->Reply(Script("get_coins.php"), "<result><error id=\"0\"/><coins value=\"50\"/></result>");
        // What the hall's logon asks after the login.
        ReplyHallAfterLogon(*server, Script(""), 0);
        server->Reply(Script("alert_version_changed.php"), "<result><changed_version value=\"false\"/></result>");
        if (!KOTRIL_GameData::OFFLINE) {
            PlayerPrefs::SetString("_user", "Mara");
            PlayerPrefs::SetInt("_rememberme", 1);
            KOTRIL_RememberedAccount::StorePassword("Wv8rTq");
        }
        hall = HallScene::BuildAccountSide(GameObject::Create("Hall"));
        driver->Step(2);
        ASSERT_TRUE(RunUntil([] { return KOTRIL_GameData::Logon; }, 600));
    }
    // Opens the profile by the hall's handler, then: hair three times, female, Save.
    void EditThroughTheHall() {
        hall->HandleButtons_OnButtonProfile();
        driver->Step(2);
        ASSERT_TRUE(hall->_avatarProfile);
        ASSERT_TRUE(Tap("Hall/AvatarProfile/Buttons/Editor"));
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap("Hall/AvatarProfile/AvatarSetup/Capelli"));
        ASSERT_TRUE(Tap("Hall/AvatarProfile/AvatarSetup/Femmina"));
        // Kept in the build folder, to look at the editor over the profile.
        EXPECT_TRUE(HeadlessTouch::Screenshot(std::filesystem::path(KOTRIL_BINARY_DIR) / "profile_editor.png"));
        PlatformRuntime::CloseDisplay();
        ASSERT_TRUE(Tap("Hall/AvatarProfile/AvatarSetup/Save"));
        Settle();
    }
    // Looks the figure up on each call and needs an open profile, as it dereferences the hall's
    // reference.
    KOTRIL_AvatarCharacterSetup& Figure() {
        return *hall->_avatarProfile->_avatar->GetComponent<KOTRIL_AvatarCharacterSetup>();
    }
    // A single ":off" anywhere in the layer text makes this false.
    static bool FullyDrawn(const KOTRIL_AvatarCharacterSetup& d) {
        return Layers(d).find(":off") == std::string::npos;
    }
    // Maps the avatar element's attributes by name, for example avatar_sex to F. Text that does
    // not parse gives an empty map.
    static std::map<std::string, std::string> Attributes(const std::string& text) {
        std::map<std::string, std::string> out;
        auto doc = XmlDocument::Parse(text);
        if (doc)
            for (auto a : doc->Root().child("avatar").attributes()) out[a.name()] = a.value();
        return out;
    }
    KOTRIL_MainMenuController* hall = nullptr;
};

TEST_F(HallProfileRoad, OfflineTheEditChangesOnlyTheSevenLookAttributes) {
    Offline();
    StartHall();
    ASSERT_TRUE(KOTRIL_OwnAvatar::QueryOffline());  // the hall's own-avatar query after logon
    const auto& mine = *game->Player()->Properties()->_avatar;
    // Copied as a number because mine is a reference and will show the new hair after the edit.
    const int hair = mine._index_hair;
    const auto before = Attributes(PlayerPrefs::GetString("user_avatar"));
    // An empty map would let the loop below pass without comparing anything.
    ASSERT_FALSE(before.empty());
    EditThroughTheHall();

    auto after = Attributes(PlayerPrefs::GetString("user_avatar"));
    EXPECT_EQ(after["avatar_sex"], "F");
    EXPECT_NE(after["avatar_hair"], before.at("avatar_hair"));
    EXPECT_EQ(after["avatar_hair"], std::to_string(mine._index_hair));
    EXPECT_NE(mine._index_hair, hair);
    const std::set<std::string> look = {"avatar_hair",  "avatar_face",  "avatar_dressup", "avatar_dressdown",
                                        "avatar_gadget", "avatar_color", "avatar_sex"};
    for (const auto& [name, value] : before)
        if (!look.count(name)) {
            // An attribute lost in the save reads as an empty string here, so it fails against any
            // value that was not empty.
            EXPECT_EQ(after[name], value) << name;
        }
    // Catches an attribute added by the save, which the loop over the old names cannot see.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(FullyDrawn(Figure()));
    // Offline the edit stays in the preferences, and no update may reach the server.
    EXPECT_TRUE(server->RequestsTo(Script("avatar_update.php")).empty());
}

TEST_F(HallProfileRoad, OnlineTheEditSendsOneSaveAndARefusalShowsItsBox) {
    StartHall();
    server->Reply(Script("avatar_update.php"), "<result><error id=\"0\"/></result>");
    EditThroughTheHall();
    const auto& mine = *game->Player()->Properties()->_avatar;
    // Built after the edit, so it holds the new indices. Player 7 with hair 3, head 1, body 2,
    // legs 4, gadget 0 and colour 5 would give 7;@3@1@2@4@0@F@5.
    const std::string params = std::to_string(game->Player()->GetID()) + ";@" +
                               std::to_string(mine._index_hair) + "@" + std::to_string(mine._index_head) + "@" +
                               std::to_string(mine._index_body) + "@" + std::to_string(mine._index_legs) +
                               "@" + std::to_string(mine._index_gadget) + "@F@" +
                               std::to_string(mine._index_color);
    // Comparing with a one-element list checks the content and also that the save was sent just
    // once.
    EXPECT_EQ(FormsTo("avatar_update.php"), (std::vector<std::string>{"params=" + params}));
    // The female choice is 2 in the model but F in the request.
    EXPECT_EQ(mine._grender, 2);
    EXPECT_TRUE(FullyDrawn(Figure()));
    EXPECT_TRUE(Boxes().empty());

    // Drops the first save's request, so the count below covers the refused one only.
    server->ClearRequests();
    server->Reply(Script("avatar_update.php"), "<result><error id=\"-1\"/></result>");
    ASSERT_TRUE(Tap("Hall/AvatarProfile/Buttons/Editor"));
    ASSERT_TRUE(Tap("Hall/AvatarProfile/AvatarSetup/Save"));
    ASSERT_TRUE(RunUntil([&] { return !Boxes().empty(); }));
    // Runs on after the first box appears, so that a repeated request or a second box would still
    // be counted.
    Settle();
    EXPECT_EQ(server->RequestsTo(Script("avatar_update.php")).size(), 1u);
    EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace

