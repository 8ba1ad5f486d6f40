/*
 * Registers a scene whose builder makes a camera, the texts if there are none yet, and one
 * component holding four card lines. On start a routine pairs each line with the template of the
 * same index, parses it into a record and hands that to the new view, so lines and templates must
 * keep the same order. Each frame the scene then updates the card views below it.
 */
#include "cards/card_view_scene.h"

#include <memory>

#include "cards/card_entity.h"
#include "cards/card_load_async.h"
#include "cards/card_view_templates.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/render/camera.h"

void KOTRIL_CardViewScene::Register() {
    SceneManager::Register(kSceneName, [] {
        auto* camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        camera->orthographicSize = 5;
        camera->GetGameObject()->SetTag("MainCamera");
        // Started by name the scene has no boot behind it: bring the texts the cards show.
        if (!Util_Texts::getInstance()) GameObject::Create("Texts")->AddComponent<Util_Texts>();
        auto* scene = GameObject::Create("CardView")->AddComponent<KOTRIL_CardViewScene>();
        scene->_lines = {
            "@7@m@4001@l@bear@bg_land@12@9@8@1@1.2@1.5@20@16@0@0@0@1",
            "@8@s@4103@w2@sp_water@bg_special@0@0@1@1@1@1@0@0@0@0@0@1",
            "@9@b@4205@bkiz@bk_involuzione@bg_black@0@0@1@1@1@1@0@0@0@3@3@1",
            "@10@x@4542@ct@pack_common@bg_pack@3@4543@1@1@1@1@0@0@0@0@0@1",
        };
    });
}

void KOTRIL_CardViewScene::Start() {
    StartRoutine(__build());
}

// Runs as a routine because the special skin is awaited before its view is filled; the cards after
// it wait as well.
Routine KOTRIL_CardViewScene::__build() {
    const Template templates[] = {KOTRIL_CardViewTemplates::Animal(), KOTRIL_CardViewTemplates::Special(),
                                  KOTRIL_CardViewTemplates::Black(), KOTRIL_CardViewTemplates::Pack()};
    // Stops at the shorter list: fewer than four lines leave templates unused, and a fifth line is
    // ignored.
    for (std::size_t i = 0; i < _lines.size() && i < 4; ++i) {
        GameObject* card = Instantiate(templates[i], GetGameObject());
        card->SetName("Card" + std::to_string(i));
        // Puts the cards at x -6.6, -2.2, 2.2 and 6.6. At scale 0.62 a face 5.6 wide takes about
        // 3.47 of the 4.4 step.
        card->transform.SetLocalPosition({-6.6f + 4.4f * static_cast<float>(i), 0, 0});
        card->transform.SetLocalScale({0.62f, 0.62f, 1});
        auto* view = card->GetComponent<KOTRIL_CardEntity>();
        view->_turned = false;
        auto record = std::make_shared<KOTRIL_CardProperties>();
        record->InitFromString(_lines[i]);
        // The special skin's builder is started by the special view; here the scene starts it.
        Ref<KOTRIL_CardSpecialLoadAsync> special =
            view->_isSpecial ? card->Find("skin")->GetComponent<KOTRIL_CardSpecialLoadAsync>() : nullptr;
        if (special) {
            special->Load();
            while (special && !special->IsLoaded()) co_await EndOfFrame();
        }
        view->Create(record, true);
    }
}

void KOTRIL_CardViewScene::Update() {
    for (auto* view : GetGameObject()->GetComponentsInChildren<KOTRIL_CardEntity>()) view->OnUpdate();
}
