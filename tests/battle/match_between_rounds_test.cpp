// Between rounds the table shows only painted pictures: a picture with no entry in the art table falls
// back to a flat box in a colour made from its name (the clash banner's lines once showed as a full-width
// green band, the face-down cards as empty green boxes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/boot_scenes.h"
#include "battle/game_arcade.h"
#include "battle/game_scene.h"
#include "battle/match_test_scene.h"
#include "core/model/game_data.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/render/art_table.h"
#include "platform/render/sprite_renderer.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/sprite.h"
#include "test_match_support.h"

namespace {

// The path of an object from its scene root.
std::string PathOf(GameObject* o) {
    std::string path = o->Name();
    for (GameObject* p = o->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

// Every shown picture that would be drawn as a placeholder box, once per picture name.
void Placeholders(std::set<std::string>& seen) {
    const ArtTable& art = ArtTable::Builtin();
    for (Sprite* s : GameObject::FindObjectsOfType<Sprite>())
        if (s->IsDrawn() && s->Alpha() > 0 && !art.Find(s->CurrentSpriteName()))
            seen.insert(s->CurrentSpriteName() + " (" + PathOf(s->GetGameObject()) + ")");
    for (SpriteRenderer* r : GameObject::FindObjectsOfType<SpriteRenderer>())
        if (r->IsDrawn() && r->Alpha() > 0 && r->sprite && !r->sprite->picture && !art.Find(r->sprite->name))
            seen.insert(r->sprite->name + " (" + PathOf(r->GetGameObject()) + ")");
}

bool BetweenRounds(KOTRIL_GameArcade::State s) {
    using S = KOTRIL_GameArcade::State;
    // The clash, its banner, the cards going back and the next pair coming out.
    return s == S::kActionChooseCards || s == S::kActionWaitingCards ||
           (s >= S::kActionAttack && s <= S::kActionCartWaitingReturnToPack);
}

TEST(MatchBetweenRounds, EveryShownPictureIsPainted) {
    TestMatchSupport::Begin();
    TestMatchSupport::SeenTutorialsWithExtras("4");
    {
        HeadlessDriver driver(TestMatchSupport::RegisterScenes);
        ASSERT_TRUE(driver.Boot(KOTRIL_MatchTestScene::kSceneName));
        ASSERT_TRUE(driver.RunUntil([] { return SceneManager::CurrentScene() == "Game"; }, 10));
        Ref<KOTRIL_GameArcade> arcade(driver.Find("Game/GameArcade")->GetComponent<KOTRIL_GameArcade>());
        using S = KOTRIL_GameArcade::State;
        std::set<std::string> placeholders;
        int rounds = 0, checked = 0;
        bool clash = false;
        // The first two rounds, and the third one's cards coming out.
        for (int frame = 0; arcade && rounds < 3 && frame < 60 * 90; ++frame) {
            driver.Step(1);
            const S s = arcade->GetState();
            if (s == S::kActionAttack && !clash) ++rounds;
            clash = s == S::kActionAttack;
            if (!BetweenRounds(s)) continue;
            Placeholders(placeholders);
            ++checked;
        }
        EXPECT_EQ(rounds, 3);
        EXPECT_GT(checked, 200);
        EXPECT_EQ(placeholders, std::set<std::string>{});
    }
    TestMatchSupport::End();
}

}  // namespace
