// Skin builders part by part, their loaded signal and deactivation; the single-part loaders.
#include <gtest/gtest.h>

#include "card_view_fixture.h"
#include "cards/card_load_and_unload.h"
#include "cards/card_load_async.h"
#include "platform/render/drawable.h"
#include "platform/toolkit/sprite.h"

namespace {

// Counts the living children of a card's skin by name after a known number of frames, so a part
// made too early, too late or twice shows as a wrong number. The skin builders are started either
// directly with Load or through a view's Create, then stepped at 1/60 s until they report
// themselves loaded. The last test uses no builder: it switches a holder object on and off and
// follows two small loaders that make and drop one object with it.
int PartsUnder(GameObject* skin, std::initializer_list<const char*> names) {
    int n = 0;
    // Destroyed children are skipped, so 0 means no living part rather than an empty child list.
    // Two children with one name count twice.
    for (GameObject* child : skin->Children())
        if (child->IsAlive())
            for (const char* name : names)
                if (child->Name() == name) ++n;
    return n;
}

// The expected counts of 13 below are the length of this list. The array behind a namespace-scope
// initializer_list lives as long as the list, so it can be kept here.
const std::initializer_list<const char*> kAnimalParts = {"attack", "cover",  "defence",  "destroy", "exp",
                                                         "F",      "Failed", "Feeding",  "M",       "name",
                                                         "power",  "shadow", "Successed"};

}  // namespace

TEST_F(CardViewTest, AnimalBuilderMakesOnePartEveryFifteenthOfASecond) {
    GameObject* card = Instantiate(KOTRIL_CardViewTemplates::Animal());
    GameObject* skin = card->Find("skin");
    auto* loader = skin->GetComponent<KOTRIL_CardLoadAsync>();
    int loaded = 0;
    // Added before Load, so a signal raised at any point of the build is counted.
    loader->_loaded.AddListener([&] { ++loaded; });
    loader->Load();
    EXPECT_FALSE(loader->IsLoaded());
    EXPECT_EQ(PartsUnder(skin, kAnimalParts), 0) << "nothing before the end of the frame";
    driver.Step(1);
    EXPECT_EQ(PartsUnder(skin, kAnimalParts), 1);
    ASSERT_NE(skin->Find("attack"), nullptr);
    EXPECT_EQ(skin->Find("attack")->transform.LocalPosition(), Vector3(1.74f, -2.6f, 0));
    // Four frames of 1/60 s make 1/15 s, the gap between two parts.
    driver.Step(4);  // 1/15 s later: the second part
    EXPECT_EQ(PartsUnder(skin, kAnimalParts), 2);
    // The thirteenth about 0.8 s after Load.
    int frames = 5;
    // The count starts at 5 for the 1 + 4 frames already stepped. The limit of 120 makes a stuck
    // builder fail the test instead of hanging it.
    while (!loader->IsLoaded() && frames < 120) {
        driver.Step(1);
        ++frames;
    }
    // The first part takes one frame and the other twelve follow four frames apart: 1 + 12 * 4 =
    // 49. The bounds leave three frames on either side for rounding of the waits.
    EXPECT_GE(frames, 46);
    EXPECT_LE(frames, 52);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(PartsUnder(skin, kAnimalParts), 13);
    EXPECT_NE(loader->_successed.Get(), nullptr);
    EXPECT_FALSE(skin->Find("destroy")->ActiveSelf());
    EXPECT_EQ(skin->Find("name")->transform.LocalScale(), Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(skin->Find("M")->transform.LocalPosition(), skin->Find("F")->transform.LocalPosition());

    // A second Load on a built skin builds nothing.
    loader->Load();
    // Longer than the whole build of about 49 frames, so a build wrongly started again would have
    // finished and raised the count.
    driver.Step(60);
    EXPECT_EQ(PartsUnder(skin, kAnimalParts), 13);
    EXPECT_EQ(loaded, 1);
}

TEST_F(CardViewTest, DeactivationMidBuildDropsThePartsUntilTheNextLoad) {
    KOTRIL_CardEntity* view = Make(KOTRIL_CardViewTemplates::Animal());
    view->Create(Record(kBearLine), true);
    auto* loader = view->GetGameObject()->Find("skin")->GetComponent<KOTRIL_CardLoadAsync>();
    // With parts four frames apart, about five of the thirteen exist by now: enough to prove the
    // build began, too few for it to be complete.
    driver.Step(20);
    GameObject* skin = view->GetGameObject()->Find("skin");
    EXPECT_GT(PartsUnder(skin, kAnimalParts), 2);
    EXPECT_TRUE(loader->IsBuilding());
    // The whole card is switched off, not the skin itself, so the builder has to react to a parent
    // going inactive.
    view->GetGameObject()->SetActive(false);
    driver.Step(1);
    EXPECT_FALSE(loader->IsLoaded());
    EXPECT_EQ(PartsUnder(skin, kAnimalParts), 0);
    view->GetGameObject()->SetActive(true);
    driver.Step(60);
    EXPECT_FALSE(loader->IsLoaded()) << "enabling again builds nothing";
    EXPECT_EQ(PartsUnder(skin, kAnimalParts), 0);
    EXPECT_TRUE(view->GetGameObject()->Find("CardLoading")->ActiveSelf());

    // Create with the record the view already holds is what starts the build again after the
    // switch-off.
    view->Create(view->Properties(), true);
    ASSERT_TRUE(driver.RunUntil([&] { return !view->GetGameObject()->GetChild(0)->ActiveSelf(); }, 3));
    EXPECT_EQ(PartsUnder(skin, kAnimalParts), 13);
}

TEST_F(CardViewTest, SpecialBuilderMakesSixPartsWithItsDestroyButtonUp) {
    GameObject* card = Instantiate(KOTRIL_CardViewTemplates::Special());
    GameObject* skin = card->Find("skin");
    auto* loader = skin->GetComponent<KOTRIL_CardSpecialLoadAsync>();
    loader->Load();
    driver.Step(1);
    EXPECT_EQ(PartsUnder(skin, {"cover"}), 0) << "the first part waits 1/30 s";
    // Six parts at two frames each come to 12 frames, or 0.2 s, which the bounds of 11 and 14
    // enclose. The first frame is already counted.
    int frames = 1;
    while (!loader->IsLoaded() && frames < 60) {
        driver.Step(1);
        ++frames;
    }
    EXPECT_GE(frames, 11);  // about 0.2 s
    EXPECT_LE(frames, 14);
    EXPECT_EQ(PartsUnder(skin, {"cover", "destroy", "info", "power", "shadow", "title"}), 6);
    EXPECT_TRUE(skin->Find("destroy")->ActiveSelf());
    EXPECT_EQ(skin->Find("info")->transform.LocalPosition(), Vector3(-2, 3.97f, 0));
    EXPECT_EQ(skin->Find("title")->transform.LocalPosition(), Vector3(0, 3.16f, 0));
}

TEST_F(CardViewTest, SinglePartLoadersLiveWhileTheirObjectIsEnabled) {
    GameObject* holder = GameObject::Create("Holder");
    // The holder is off while the loaders are added and filled in, because they act on being
    // enabled and would otherwise run before their template and names are set.
    holder->SetActive(false);
    auto* part = holder->AddComponent<KOTRIL_CardLoadAndUnLoad>();
    part->_templates = KOTRIL_CardViewTemplates::AnimalPart("cover");
    part->_name = "cover";
    int loaded = 0, unloaded = 0;
    part->_loaded.AddListener([&] { ++loaded; });
    part->_unloaded.AddListener([&] { ++unloaded; });
    auto* sprite = holder->AddComponent<KOTRIL_CardLoadAndUnLoadSprite>();
    sprite->_spriteCollection = "cards";
    sprite->_name = "Card_Back";
    sprite->_sortingLayer = "GameCard";
    // The second round shows that the loaders can start again after an unload; both counters must
    // match the round number.
    for (int round = 1; round <= 2; ++round) {
        holder->SetActive(true);
        EXPECT_EQ(loaded, round);
        ASSERT_NE(part->_loadedObject.Get(), nullptr);
        EXPECT_EQ(part->_loadedObject->Name(), "cover");
        EXPECT_FALSE(part->_loadedObject->GetComponent<Drawable>()->rendererEnabled) << "starts hidden";
        // Moved away on purpose: within one frame the loader must put its object back at the
        // holder's origin.
        part->_loadedObject->transform.SetLocalPosition({3, 3, 0});
        driver.Step(1);
        EXPECT_EQ(part->_loadedObject->transform.LocalPosition(), Vector3::Zero());
        ASSERT_NE(sprite->_loaded.Get(), nullptr);
        EXPECT_EQ(sprite->_loaded->CurrentSpriteName(), "Card_Back");
        EXPECT_EQ(sprite->_loaded->sortingLayerName, "GameCard");
        holder->SetActive(false);
        // The signal and the cleared references are expected as soon as SetActive returns. The
        // objects themselves are looked for one frame later.
        EXPECT_EQ(unloaded, round);
        EXPECT_EQ(part->_loadedObject.Get(), nullptr);
        EXPECT_EQ(sprite->_loaded.Get(), nullptr);
        driver.Step(1);
        EXPECT_EQ(PartsUnder(holder, {"cover"}), 0);
        EXPECT_EQ(holder->GetComponents<Sprite>().size(), 0u);
    }
}
