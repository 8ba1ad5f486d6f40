// The card pack view: picture by name, background from the built-in pictures, count and description.
#include "cards/card_bustina_entity.h"

#include "card_view_fixture.h"
#include "cards/card_black_templates.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

// Pack lines carry level 0 and maxima 0: attack is the card count, defence the description's text.
std::string PackLine(const char* picture, const char* background, int count, int desc) {
    // For example ("pack_common", "bg_pack", 3, 4543) gives
    // "@55@x@4542@ct@pack_common@bg_pack@3@4543@0@1@1@1@0@0@0@0@0@1". The name id is fixed at
    // 4542, which is why the title is the same for each pack.
    return std::string("@55@x@4542@ct@") + picture + "@" + background + "@" + std::to_string(count) + "@" +
           std::to_string(desc) + "@0@1@1@1@0@0@0@0@0@1";
}

// Builds packs from the template and reads their parts by path under "skin". The lookups follow
// pointers unchecked, so they may be used only once the parts exist.
class CardBustinaEntityTest : public CardViewTest {
protected:
    // Returns the view before it has a record, leaving room to add listeners and set flags ahead
    // of Create.
    KOTRIL_CardBustinaEntity* MakePack() {
        return Instantiate(KOTRIL_CardBlackTemplates::Pack())->GetComponent<KOTRIL_CardBustinaEntity>();
    }
    // The path may be nested, as in "InfoBustina/Count".
    static std::string Text(KOTRIL_CardBustinaEntity* v, const char* path) {
        return v->GetGameObject()->Find(std::string("skin/") + path)->GetComponent<TextMesh>()->Text();
    }
    static SpriteRenderer* Renderer(KOTRIL_CardBustinaEntity* v, const char* path) {
        return v->GetGameObject()->Find(std::string("skin/") + path)->GetComponent<SpriteRenderer>();
    }
    // The placeholder is the first child, so its place in the template matters.
    static bool Loading(KOTRIL_CardBustinaEntity* v) { return v->GetGameObject()->GetChild(0)->ActiveSelf(); }
};

TEST_F(CardBustinaEntityTest, PackShowsItsPictureCountAndDescription) {
    struct Case {
        const char* picture;
        int count, desc, framesToPicture;
    };
    // The last number counts the frames from the texts being filled to the picture appearing: 1
    // for pack_common and 3 for pack_big.
    const Case cases[] = {{"pack_common", 3, 4543, 1}, {"pack_big", 5, 4547, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        KOTRIL_CardBustinaEntity* view = MakePack();
        int pictures = 0;
        view->_onAnimalLoaded.AddListener([&] { ++pictures; });
        view->Create(Record(PackLine(c.picture, "bg_pack", c.count, c.desc)), true);
        // _title is null until the parts are made and empty until they are filled, so both are
        // tested before the text is trusted as ready.
        ASSERT_TRUE(driver.RunUntil([&] { return view->_title && !view->_title->Text().empty(); }, 1));
        EXPECT_EQ(Text(view, "InfoBustina/Count"), std::to_string(c.count));
        EXPECT_EQ(Text(view, "InfoBustina/Desc"), Util_Texts::getText(c.desc));
        EXPECT_EQ(Text(view, "title"), "Land pack");
        EXPECT_EQ(Renderer(view, "animal")->sprite, nullptr);
        // Steps to the frame before the expected one, finds no picture, then steps once more and
        // finds it. With 3 that is two frames without and the third with; with 1 this call steps 0
        // frames.
        driver.Step(c.framesToPicture - 1);
        EXPECT_EQ(Renderer(view, "animal")->sprite, nullptr);
        driver.Step(1);
        ASSERT_NE(Renderer(view, "animal")->sprite, nullptr);
        EXPECT_EQ(Renderer(view, "animal")->sprite->name, c.picture);
        EXPECT_EQ(pictures, 1);
        // The picture alone does not end the loading: the background is looked at only after the
        // placeholder has gone.
        ASSERT_TRUE(driver.RunUntil([&] { return !Loading(view); }, 1));
        ASSERT_NE(Renderer(view, "background")->sprite, nullptr);
        EXPECT_NE(Renderer(view, "background")->sprite->picture, nullptr);  // the built-in PNG
        Object::Destroy(view->GetGameObject());
    }
}

TEST_F(CardBustinaEntityTest, MissingPictureOrBackgroundKeepsThePlaceholderUp) {
    struct Case {
        const char* picture;
        const char* background;
    };
    // One row lacks the picture and two lack the background. The last gives a path that leads up
    // and out to another folder, and it ends like a name that does not exist.
    for (const Case& c : {Case{"no_such_pack", "bg_pack"}, Case{"pack_rare", "no_such_bg"},
                          Case{"pack_rare", "../Xmls/hall"}}) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.background);
        KOTRIL_CardBustinaEntity* view = MakePack();
        int pictures = 0;
        view->_onAnimalLoaded.AddListener([&] { ++pictures; });
        view->Create(Record(PackLine(c.picture, c.background, 3, 4543)), true);
        // Runs for a fixed time, because the placeholder is expected to stay and there is no event
        // to wait for.
        driver.RunFor(1);
        EXPECT_TRUE(Loading(view));
        // The picture event comes once even if no picture was found, so a listener must not take
        // it as proof that the renderer has a sprite.
        EXPECT_EQ(pictures, 1);
        // The texts do not depend on the pictures and are filled all the same.
        EXPECT_EQ(Text(view, "InfoBustina/Count"), "3");
        Object::Destroy(view->GetGameObject());
    }
    EXPECT_TRUE(ConsoleHas("x + Error create sprite no_such_bg"));
}

TEST_F(CardBustinaEntityTest, DestroyTapRaisesOnceAndKeepsTheCollider) {
    KOTRIL_CardBustinaEntity* view = MakePack();
    view->_enableDestroyButton = true;
    view->Create(Record(PackLine("pack_common", "bg_pack", 3, 4543)), true);
    ASSERT_TRUE(driver.RunUntil([&] { return !Loading(view); }, 1));
    // Builds the same view a second time, so that a button handler added twice would show up as
    // two taps below.
    view->Create(Record(PackLine("pack_common", "bg_pack", 3, 4543)), true);
    ASSERT_TRUE(driver.RunUntil([&] { return !Loading(view); }, 1));
    int taps = 0;
    KOTRIL_CardBustinaEntity::OnDestroySpecialCard.Add(nullptr, &taps,
                                                       [&](KOTRIL_CardEntity::CardRef) { ++taps; });
    GameObject* button = view->GetGameObject()->Find("skin/destroy");
    EXPECT_TRUE(button->ActiveSelf());
    button->GetComponent<TouchItem>()->OnClick.Raise();
    EXPECT_EQ(taps, 1);
    // Unlike the black card, whose destroy button turns its collider off after a tap, the pack's
    // button stays touchable.
    EXPECT_TRUE(button->GetComponent<BoxCollider>()->Enabled());
}

}  // namespace
