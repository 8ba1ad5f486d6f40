// A card view switched off drops the parts its skin builder made; built again, its buttons answer one
// tap with one event, on every card family.
#include <gtest/gtest.h>

#include <functional>

#include "card_view_fixture.h"
#include "cards/card_black_entity.h"
#include "cards/card_black_templates.h"
#include "cards/card_bustina_entity.h"
#include "cards/card_special_entity.h"
#include "platform/toolkit/touch_item.h"

namespace {

using CardRef = KOTRIL_CardEntity::CardRef;
using CardType = KOTRIL_CardProperties::AAcard_Type;

// Events received in one row; the listeners write into it by reference, so it must outlive the
// taps.
struct Counts {
    int destroy = 0, info = 0;
};

// One card family: how to make its view, a record for it, whether it has an info button, and how
// to listen to it. The families raise their events from different classes, so listen hides which
// event a tap should reach.
struct Case {
    const char* name;
    std::function<Template()> view;
    const char* line;
    bool hasInfo;
    std::function<void(Counts&)> listen;
};

// Handles the four families through the base class pointer, so the test body is the same for an
// animal, a special card, a black card and a pack.
class CardButtons : public CardViewTest {
protected:
    bool Loading(KOTRIL_CardEntity* v) { return v->GetGameObject()->GetChild(0)->ActiveSelf(); }
    // The result tells whether the tap could be made, not how many events came: -1 if the button
    // or its touch item is missing, otherwise 0. The events are counted in Counts.
    int Taps(KOTRIL_CardEntity* v, const char* button) {
        GameObject* o = v->GetGameObject()->Find(std::string("skin/") + button);
        auto* touch = o ? o->GetComponent<TouchItem>() : nullptr;
        if (!touch) return -1;
        touch->OnClick.Raise();
        return 0;
    }
};

TEST_F(CardButtons, PartsMadeAgainAfterTheCardWasOffAnswerOneTapEach) {
    const Case cases[] = {
        {"animal", [] { return KOTRIL_CardViewTemplates::Animal(); }, kBearLine, false,
         [](Counts& c) {
             // The animal raises OnDestroyCard on the base class; the other three families raise
             // an OnDestroySpecialCard of their own.
             KOTRIL_CardEntity::OnDestroyCard.Add(nullptr, &c, [&c](CardRef) { ++c.destroy; });
         }},
        {"special", [] { return KOTRIL_CardViewTemplates::Special(); },
         "@8@s@4103@w2@sp_water@bg_special@6@1@1@1@1@1@0@0@0@0@0@1", true,
         [](Counts& c) {
             KOTRIL_CardSpecialEntity::OnDestroySpecialCard.Add(nullptr, &c, [&c](CardRef) { ++c.destroy; });
             KOTRIL_CardSpecialEntity::OnInfoSpecialCard.Add(nullptr, &c, [&c](CardType) { ++c.info; });
         }},
        {"black", [] { return KOTRIL_CardBlackTemplates::Black(); },
         "@31@b@4201@bkcs@bk@bg_black@0@0@1@1@1@1@0@0@0@3@3@1", true,
         [](Counts& c) {
             KOTRIL_CardBlackEntity::OnDestroySpecialCard.Add(nullptr, &c, [&c](CardRef) { ++c.destroy; });
             KOTRIL_CardBlackEntity::OnInfoSpecialCard.Add(nullptr, &c, [&c](CardType) { ++c.info; });
         }},
        {"pack", [] { return KOTRIL_CardBlackTemplates::Pack(); },
         "@55@x@4542@ct@pack_common@bg_pack@3@4543@0@1@1@1@0@0@0@0@0@1", false,
         [](Counts& c) {
             KOTRIL_CardBustinaEntity::OnDestroySpecialCard.Add(nullptr, &c, [&c](CardRef) { ++c.destroy; });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The events belong to the classes and keep their listeners between rows. Those listeners
        // refer to a Counts that ended with the previous pass, so they must be dropped before a
        // new view can raise anything.
        ClassEvents::ResetAll();
        KOTRIL_CardEntity* view = Instantiate(c.view())->GetComponent<KOTRIL_CardEntity>();
        // Set once, before the first build, and not again after the card was off, so the flags
        // must survive the rebuild. They are set for each family, even those with no info button.
        view->_enableDestroyButton = true;
        view->_enableShowInfoButton = true;
        view->Create(Record(c.line), true);
        ASSERT_TRUE(driver.RunUntil([&] { return !Loading(view); }, 3));
        GameObject* skin = view->GetGameObject()->Find("skin");
        skin->SetActive(false);
        // The removal is checked after one frame. Finding no destroy button proves that the one
        // tapped later was made by the second build.
        driver.Step(1);
        ASSERT_EQ(skin->Find("destroy"), nullptr) << "the builder's parts go with the switched-off card";
        skin->SetActive(true);
        // Switching the skin back on does not by itself stand for a build here; the record is
        // given again so that the parts are made and wired anew.
        view->Create(Record(c.line), true);
        ASSERT_TRUE(driver.RunUntil([&] { return !Loading(view); }, 3));

        // Listening starts after both builds, so the counts cover just the taps below. A handler
        // left from the first build would make the count 2.
        Counts counts;
        c.listen(counts);
        ASSERT_EQ(Taps(view, "destroy"), 0);
        EXPECT_EQ(counts.destroy, 1);
        if (c.hasInfo) {
            ASSERT_EQ(Taps(view, "info"), 0);
            EXPECT_EQ(counts.info, 1);
        }
        Object::Destroy(view->GetGameObject());
        driver.Step(1);
    }
}

}  // namespace
