/*
 * Sets up a developer scene that shows a server profile and a dungeon profile side by side with
 * made-up opponents. Building the scene creates the text table, a starter and a camera; the
 * dialogs themselves are opened later, from the starter's Start.
 */
#include "accounts/profile_test_scenes.h"

#include <memory>

#include "accounts/avatar_enemy_profile.h"
#include "accounts/avatar_enemy_profile_dungeon.h"
#include "accounts/profile_templates.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"

namespace {

// Opens the two dialogs once the text table has been read.
class ProfileTestStarter : public Component {
public:
    void Start() override { ProfileTestScenes::OpenDialogs(); }
};

}  // namespace

void ProfileTestScenes::BuildTestProfiles() {
    // An existing text table is reused rather than doubled.
    if (!Util_Texts::getInstance()) GameObject::Create("Texts")->AddComponent<Util_Texts>();
    GameObject::Create("Starter")->AddComponent<ProfileTestStarter>();
    auto* cam = GameObject::Create("Main Camera");
    // 2.75 is halfway between the dialogs at 0 and 5.5.
    cam->transform.SetLocalPosition({2.75f, 0, -10});
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
}

void ProfileTestScenes::OpenDialogs() {
    auto* server = Instantiate(KOTRIL_ProfileTemplates::ServerProfile());
    // At half scale the 10-wide panels take 5 units each, leaving a gap of 0.5 between them.
    server->transform.SetLocalScale({0.5f, 0.5f, 1});
    auto player = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    player->_id = 103;
    // ShowRecord takes the name from this data, not from the reply.
    player->_name = "Bruno";
    server->GetComponent<KOTRIL_AvatarEnemyProfile>()->SetData(player);

    auto* dungeon = Instantiate(KOTRIL_ProfileTemplates::DungeonProfile(), {5.5f, 0, 0});
    dungeon->transform.SetLocalScale({0.5f, 0.5f, 1});
    auto opponent = std::make_shared<KOTRIL_DungeonMapNode::Avatar>();
    opponent->_isTotem = true;
    opponent->_totemType = static_cast<int>(KOTRIL_DungeonMapNode::TotemType::kWater);
    opponent->_dungeonGfxID = 1;
    auto* profile = dungeon->GetComponent<KOTRIL_AvatarEnemyProfileDungeon>();
    profile->Name(Util_Texts::getText(31027) + " Totem");
    profile->SetData(opponent, 30, 5, 2, 3);
}

void ProfileTestScenes::Register() {
    SceneManager::Register("TestProfiles", [] { BuildTestProfiles(); });
}
