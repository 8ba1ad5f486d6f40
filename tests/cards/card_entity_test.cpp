// The card view's build from a record: parts, texts, drawing orders and layers, and rebuilds.
#include <gtest/gtest.h>

#include "card_view_fixture.h"
#include "cards/card_load_async.h"
#include "core/feeding.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

// Builds animal card views from record lines and reads back what they show: texts, sex icon,
// picture, drawing order and layer. A view made from the template gets its record through Create
// and fills its parts over the following frames, so the tests wait for the placeholder or an event
// before they look. SetProperties, by contrast, refills the parts at once without a new build. The
// path helpers give a marker value for a missing part, so a wrong path shows up as a failed
// comparison. The remaining tests cover rebuilds, feeding, the self-made sample card and the
// position of the power figure.
int OrderOf(GameObject* card, const char* path) {
    GameObject* o = card->Find(path);
    Drawable* d = o ? CardPartRenderer(o) : nullptr;
    // Parts such as texts may have no part renderer, so the object's own Drawable is tried next;
    // the -999 for "none" lies far from the orders expected below.
    if (o && !d) d = o->GetComponent<Drawable>();
    return d ? d->sortingOrder : -999;
}

// Uses the part renderer alone, with no second try on the object's Drawable as in OrderOf.
std::string LayerOf(GameObject* card, const char* path) {
    GameObject* o = card->Find(path);
    Drawable* d = o ? CardPartRenderer(o) : nullptr;
    return d ? d->sortingLayerName : "<none>";
}

std::string TextOf(GameObject* card, const char* path) {
    GameObject* o = card->Find(path);
    auto* t = o ? o->GetComponent<TextMesh>() : nullptr;
    return t ? t->Text() : "<missing>";
}

// Listens through a member function, the other form of Add besides the lambda.
struct DestroyCount {
    int count = 0;
    void On(std::shared_ptr<KOTRIL_CardProperties>) { ++count; }
};

}  // namespace

TEST_F(CardViewTest, AnimalRecordsFillTheFaceByStageAndSex) {
    struct Case {
        const char* line;
        const char* name;
        const char* icon;    // the sex icon shown
        const char* hidden;  // the other one
        bool feeding;        // the panel is left up (a pet, with feeding enabled)
    };
    // The field after attack and defence picks the stage: 1, 40 and 80 here. The feeding panel is
    // tried on the pet row alone.
    const Case cases[] = {
        {"@1@m@4001@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1", "Bear", "skin/M/Icon", "skin/F/Icon",
         true},
        {"@2@f@4002@l@wolf@bg_land@10@8@40@1@1.2@1.5@18@14@0@0@0@1", "Wolf", "skin/F/Icon", "skin/M/Icon",
         false},
        {"@3@m@4014@i@wasp@bg_insects@9@5@80@1@1.2@1.5@17@10@0@0@0@1", "Wasp", "skin/M/Icon", "skin/F/Icon",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        KOTRIL_CardEntity* view = Make(KOTRIL_CardViewTemplates::Animal());
        // Turned off before Create so the card is built face up; a view left at its default is
        // built on its back, as a later test shows.
        view->_turned = false;
        view->_enableFeeding = c.feeding;
        view->Create(Record(c.line), true);
        ASSERT_TRUE(driver.RunUntil([&] { return !view->GetGameObject()->GetChild(0)->ActiveSelf(); }, 3));
        GameObject* card = view->GetGameObject();
        // Refers into the record the view holds, so it is good only until the view is given
        // another one.
        const auto& record = *view->Properties();
        EXPECT_EQ(card->Name(), c.name);
        EXPECT_EQ(TextOf(card, "skin/name"), c.name);
        EXPECT_EQ(TextOf(card, "skin/exp/Value"), std::to_string(record.Exp()));
        EXPECT_EQ(view->_currentAttack, record.Attack());
        EXPECT_EQ(view->_currentDefence, record.Defence());
        EXPECT_TRUE(card->Find(c.icon)->ActiveSelf());
        EXPECT_FALSE(card->Find(c.hidden)->ActiveSelf());
        EXPECT_EQ(card->Find("skin/Feeding")->ActiveSelf(), c.feeding);
        EXPECT_FALSE(card->Find("skin/destroy")->ActiveSelf());
        // The sprite is named after the picture file without its last four characters:
        // "bear_pet.png" becomes "bear_pet".
        EXPECT_EQ(view->Animal()->sprite->name,
                  KOTRIL_CardEntity::PictureFileName(record).substr(
                      0, KOTRIL_CardEntity::PictureFileName(record).size() - 4));
        auto* background = card->Find("skin/background")->GetComponent<SpriteRenderer>();
        ASSERT_NE(background->sprite, nullptr);
        EXPECT_EQ(background->sprite->name, record._fileBackground);
        EXPECT_EQ(card->Find("skin/shadow")->GetComponent<Sprite>()->GetColor(), Color(0, 0, 0, 0.5f));
        EXPECT_EQ(view->GetPriority(), 1);
        // Face up means the picture is drawn and the cover is not.
        EXPECT_TRUE(view->Animal()->rendererEnabled);
        EXPECT_FALSE(CardPartRenderer(card->Find("skin/cover"))->rendererEnabled);
    }
}

TEST_F(CardViewTest, PictureFileNamesFollowStageAndSex) {
    struct Case {
        const char* sex;
        int level;
        const char* file;
    };
    // A pet has one picture for both sexes; from the adult stage on, the sex is part of the file
    // name.
    for (const Case& c : {Case{"m", 1, "bear_pet.png"}, Case{"f", 1, "bear_pet.png"},
                          Case{"m", 40, "bear_adult_m.png"}, Case{"f", 40, "bear_adult_f.png"},
                          Case{"m", 80, "bear_evolved_m.png"}, Case{"f", 80, "bear_evolved_f.png"}}) {
        auto record = Record(std::string("@1@") + c.sex + "@4001@l@bear@bg_land@12@9@" +
                             std::to_string(c.level) + "@1@1.2@1.5@20@16@0@0@0@1");
        EXPECT_EQ(KOTRIL_CardEntity::PictureFileName(*record), c.file);
    }
}

TEST_F(CardViewTest, PrioritiesAndLayerFromTheBase) {
    KOTRIL_CardEntity* view = Build(kBearLine);
    GameObject* card = view->GetGameObject();
    // The parts are placed by fixed steps from this base: the shadow one below, the background on
    // it, the picture 7 above and the cover 8 above. Changing one step can put a part behind its
    // neighbour, so the table lists them together.
    view->SetPriority(10);
    const std::pair<const char*, int> orders[] = {
        {"skin/shadow", 9},
        {"skin/background", 10},
        {"skin", 12},
        {"skin/name", 13},
        {"skin/exp/ProgressBar/Background", 13},
        {"skin/attack", 14},
        {"skin/defence", 14},
        {"skin/exp", 14},
        {"skin/M/Icon", 14},
        {"skin/exp/ProgressBar/Background/ProgressBarHighlight", 14},
        {"skin/power", 15},
        {"skin/M/Icon/Letter", 15},
        {"skin/exp/ProgressBar/Label", 15},
        {"skin/attack/Att", 16},
        {"skin/defence/Value", 16},
        {"skin/attack/Additional", 16},
        {"skin/animal", 17},
        {"skin/cover", 18},
        {"skin/Successed", 18},
        {"skin/Failed", 18},
        {"skin/destroy/Text", 20},
    };
    for (const auto& [path, order] : orders) EXPECT_EQ(OrderOf(card, path), order) << path;

    // Moving to this layer also raises the orders by 92, from 10 to 102 for the background and
    // from 18 to 110 for the cover, so the parts keep their order among themselves. GetPriority
    // still gives the base of 10.
    view->SetLayer("FormMessageBox");
    EXPECT_EQ(view->GetPriority(), 10);
    EXPECT_EQ(OrderOf(card, "skin/shadow"), 101);
    EXPECT_EQ(LayerOf(card, "skin/shadow"), "Default") << "the shadow keeps its layer";
    const std::pair<const char*, int> layered[] = {
        {"skin/background", 102}, {"skin", 104},       {"skin/name", 105},
        {"skin/attack", 106},     {"skin/power", 107}, {"skin/power/Value", 108},
        {"skin/animal", 109},     {"skin/cover", 110},
    };
    for (const auto& [path, order] : layered) {
        EXPECT_EQ(OrderOf(card, path), order) << path;
        EXPECT_EQ(LayerOf(card, path), "FormMessageBox") << path;
    }
    // With the same shift it would stand at 112; it stays where SetPriority put it.
    EXPECT_EQ(OrderOf(card, "skin/destroy/Text"), 20) << "SetLayer leaves the destroy button";
}

TEST_F(CardViewTest, NameLengthRareFrameAndTurnedBuild) {
    // 15 characters keep the size, 16 shrink it (narrow letters, so that neither needs fitting).
    auto* texts = Util_Texts::getInstance().Get();
    // Gives ids 1 and 2 names of known length; the records below use those ids in their name
    // field.
    texts->Parse("@1;iiiiiiiiiiiiiii\n@2;iiiiiiiiiiiiiiii\n");
    KOTRIL_CardEntity* fifteen = Build("@1@m@1@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1");
    // The last field is 0 here and 1 in the line above, and that is what brings the rare frame and
    // cover.
    KOTRIL_CardEntity* sixteen = Build("@2@m@2@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@0");
    const float base = fifteen->_objectName->characterSize;
    EXPECT_FLOAT_EQ(base, 1.2f);
    // 16 characters shrink the size to 1.2 * 0.8 = 0.96.
    EXPECT_FLOAT_EQ(sixteen->_objectName->characterSize, base * 0.8f);
    EXPECT_EQ(fifteen->GetGameObject()->Find("skin")->GetComponent<Sprite>()->CurrentSpriteName(),
              "Card_Front");
    EXPECT_EQ(sixteen->GetGameObject()->Find("skin")->GetComponent<Sprite>()->CurrentSpriteName(),
              "Card_FrontRARE");
    EXPECT_EQ(sixteen->GetGameObject()->Find("skin/cover")->GetComponent<Sprite>()->CurrentSpriteName(),
              "Card_BackRARE");

    // Built on its back: the picture is off; _coverShowed (false) then decides, as HideCover.
    KOTRIL_CardEntity* turned = Make(KOTRIL_CardViewTemplates::Animal());
    int loaded = 0;
    turned->onLoaded.Add(nullptr, &loaded, [&](KOTRIL_CardEntity*) { ++loaded; });
    turned->Create(Record(kBearLine), true);
    // Waits for the load event, as the checks below concern the state the finished build leaves
    // behind.
    ASSERT_TRUE(driver.RunUntil([&] { return loaded == 1; }, 3));
    EXPECT_FLOAT_EQ(turned->_rotate, 180);
    EXPECT_FLOAT_EQ(turned->LocalRotation().VerticalDegrees(), 180);
    EXPECT_TRUE(turned->Animal()->rendererEnabled) << "HideCover from _coverShowed turns the picture back on";
}

TEST_F(CardViewTest, RebuildKeepsOneSetOfPartsAndOneHandlerPerButton) {
    KOTRIL_CardEntity* view = Build(kBearLine);
    view->Create(Record("@9@f@4002@l@wolf@bg_land@10@8@1@1@1.2@1.5@18@14@0@0@0@1"), true);
    // The object's name changes to that of the new record, which tells the second build from the
    // first.
    ASSERT_TRUE(driver.RunUntil([&] { return view->GetGameObject()->Name() == "Wolf"; }, 3));
    // Leaves time for parts of the first build to go or for late ones to arrive before counting.
    driver.Step(60);
    GameObject* skin = view->GetGameObject()->Find("skin");
    int parts = 0;
    for (GameObject* child : skin->Children())
        for (const char* name : {"attack", "cover", "defence", "destroy", "exp", "F", "Failed", "Feeding",
                                 "M", "name", "power", "shadow", "Successed"})
            if (child->Name() == name) ++parts;
    // Counts children by name, so two sets side by side would give 26.
    EXPECT_EQ(parts, 13);
    EXPECT_EQ(view->_objectName->Text(), "Wolf") << "the shown set is the one filled";

    DestroyCount destroyed;
    KOTRIL_CardEntity::OnDestroyCard.Add(&destroyed, &DestroyCount::On);
    // The button is off by default, since _enableDestroyButton was not set, and is shown by hand
    // before the tap.
    view->ShowDestroyButton();
    skin->Find("destroy")->GetComponent<TouchItem>()->OnClick.Raise();
    // Two builds of one view must still leave a single handler on the button.
    EXPECT_EQ(destroyed.count, 1);
}

TEST_F(CardViewTest, RefillShowsAnotherRecordWithoutRebuilding) {
    KOTRIL_CardEntity* view = Build(kBearLine);
    auto picture = view->Animal()->sprite;
    int loaded = 0;
    view->onLoaded.Add(nullptr, &loaded, [&](KOTRIL_CardEntity*) { ++loaded; });
    view->EnableFeeding();
    auto wolf = Record("@9@f@4002@l@wolf@bg_land@10@8@5@1@1.2@1.5@18@14@0@0@0@1");
    // Fills the existing parts within the call, with no frame run before the checks. The view
    // keeps the given record itself, and the old bear picture stays up under the new name.
    view->SetProperties(wolf);
    EXPECT_EQ(view->Properties(), wolf);
    EXPECT_EQ(view->_objectName->Text(), "Wolf");
    EXPECT_EQ(view->_objectExpValue->Text(), "5");
    EXPECT_EQ(view->Animal()->sprite, picture) << "no picture reload";
    // The refill hides the feeding panel although EnableFeeding was called just before.
    EXPECT_FALSE(view->GetGameObject()->Find("skin/Feeding")->ActiveSelf());
    // onLoaded belongs to a build, so code that refills a card must not wait for it.
    EXPECT_EQ(loaded, 0);
}

TEST_F(CardViewTest, FeedingButtonsFollowTheCoolDownStoreAndTestModeBuildsASample) {
    auto* store = GameObject::Create("Feeding")->AddComponent<KOTRIL_Feeding>();
    // The cool-down is in the store before the view is built, so the build finds the water button
    // blocked while bread, which has none, stays available.
    store->AddWater(7);
    KOTRIL_CardEntity* view = Make(KOTRIL_CardViewTemplates::Animal());
    view->_enableFeeding = true;
    view->Create(Record(kBearLine), true);
    ASSERT_TRUE(driver.RunUntil(
        [&] { return view->IsAlive() && !view->GetGameObject()->GetChild(0)->ActiveSelf(); }, 3));
    EXPECT_FALSE(view->_enableForFeedingWater);
    EXPECT_FALSE(view->_objectFeedingWaterButton->ActiveSelf());
    EXPECT_TRUE(view->_enableForFeedingBread);
    EXPECT_TRUE(view->_objectFeedingBreadButton->ActiveSelf());
    // The bar has left 0 but is not yet half full, so the water cool-down is running rather than
    // finished.
    EXPECT_GT(view->_progressWater->Value(), 0) << "the cool-down has begun to run";
    EXPECT_LT(view->_progressWater->Value(), 0.5f);

    GameObject* sample = Instantiate(KOTRIL_CardViewTemplates::Animal());
    // Switched off while the flag is set, so that the component sees _testAnimal when the object
    // becomes active again.
    sample->SetActive(false);
    sample->GetComponent<KOTRIL_CardEntity>()->_testAnimal = true;
    sample->SetActive(true);
    // Nothing calls Create here: in test mode the view makes its own record, and having one is the
    // sign that it has done so.
    ASSERT_TRUE(driver.RunUntil(
        [&] { return sample->GetComponent<KOTRIL_CardEntity>()->Properties() != nullptr; }, 1));
    EXPECT_EQ(sample->GetComponent<KOTRIL_CardEntity>()->Properties()->_fileAnimal, "barbagianni");
}

TEST_F(CardViewTest, ThePowerPositionIsWhereThePowerFigureStands) {
    KOTRIL_CardEntity* view =
        Build("@1@m@4001@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1", {3, -2, 0}, 0.5f);
    ASSERT_TRUE(view->_objectPowerValue);
    const Vector3 figure = view->_objectPowerValue->GetGameObject()->transform.Position();
    // Off the card's centre: the figure sits on the face, not at the card's origin.
    EXPECT_NE(figure, view->GetTransform().Position());
    EXPECT_EQ(view->GetPositionPower(), figure);
    // Moves the card after the first call, so a position remembered from then would be wrong; it
    // has to be worked out at each call.
    view->GetTransform().SetLocalPosition({-1, 1, 0});
    EXPECT_EQ(view->GetPositionPower(), view->_objectPowerValue->GetGameObject()->transform.Position());
    // A view without a power figure answers with its own position.
    KOTRIL_CardEntity* bare = GameObject::Create("Bare")->AddComponent<KOTRIL_CardEntity>();
    bare->GetTransform().SetLocalPosition({4, 5, 0});
    EXPECT_EQ(bare->GetPositionPower(), Vector3(4, 5, 0));
}
