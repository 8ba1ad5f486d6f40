/*
 * Builds a small stage in code, with made-up player records in place of a server's. Register gives
 * the scene manager a builder under the name "TestStage". When run, it makes the camera, then
 * three player figures and a totem under one "Stage" object, and hands each figure's KOTRIL_Avatar
 * its record.
 */
#include "accounts/avatar_test_scenes.h"

#include <memory>

#include "accounts/avatar.h"
#include "accounts/avatar_templates.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/render/camera.h"

namespace {

std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> Record(const char* name, int id, int exp, int sex, int face) {
    auto r = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    r->_name = name;
    r->_id = id;
    r->_exp = exp;
    r->_grender = sex;
    r->_index_head = face;
    // The look comes from `face` alone, and the remainders keep the indices below 13, 50, 7, 5 and
    // 2. Face 17 gives hair 4, body 51 % 50 = 1, legs 3, gadget 2 and colour 1.
    r->_index_hair = face % 13;
    r->_index_body = (face * 3) % 50;
    r->_index_legs = face % 7;
    r->_index_gadget = face % 5;
    r->_index_color = face % 2;
    r->_online = id % 2 == 1;
    return r;
}

}  // namespace

void AvatarTestScenes::BuildTestStage() {
    auto* cam = GameObject::Create("Main Camera");
    cam->transform.SetLocalPosition({0, 0, -10});
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();

    auto* stage = GameObject::Create("Stage");
    const char* names[] = {"Ada", "Bruno", "Cleo"};
    const float xs[] = {-5.f, -1.8f, 1.4f};
    for (int i = 0; i < 3; ++i) {
        auto* g = Instantiate(KOTRIL_AvatarTemplates::StageFigure(), {xs[i], 0, 0}, stage);
        g->SetName(names[i]);
        // For i = 1 the record has id 12, exp 7, sex 2 and face 10; the even id makes it offline,
        // while 11 and 13 are online.
        g->GetComponent<KOTRIL_Avatar>()->SetData(
            Record(names[i], 11 + i, 3 + 4 * i, i == 1 ? 2 : 1, 7 * i + 3));
    }
    auto* totem = Instantiate(KOTRIL_AvatarTemplates::StageFigure(true), {5, 0, 0}, stage);
    totem->SetName("Totem");
    auto opponent = std::make_shared<KOTRIL_DungeonMapNode::Avatar>();
    opponent->_data = Record("Totem", 90, 10, 1, 9);
    // Set before SetData, so the figure gets a record already marked as dungeon; SetDataDungeon
    // then gets the wrapper around that same record.
    opponent->_data->_dungeon = true;
    opponent->_isTotem = true;
    opponent->_totemType = static_cast<int>(KOTRIL_DungeonMapNode::TotemType::kWater);
    auto* figure = totem->GetComponent<KOTRIL_Avatar>();
    figure->SetData(opponent->_data);
    figure->SetDataDungeon(opponent);
}

void AvatarTestScenes::Register() {
    SceneManager::Register("TestStage", [] { BuildTestStage(); });
}
