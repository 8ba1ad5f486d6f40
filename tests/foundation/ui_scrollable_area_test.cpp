// The scroll list, driven by real drags through the headless driver (72 pixels per unit, origin at the
// screen centre): swipes, inertia, the rubber band and snap-back, and the hand-over to card dragging.
#include "foundation/ui_scrollable_area.h"

#include <cmath>

#include "../platform/toolkit/toolkit_fixture.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_touch.h"
#include "platform/toolkit/scrollbar.h"

namespace {

constexpr float kPx = 72;

// Top-left screen pixels of a world point.
Vector2 Screen(float x, float y) {
    return {640 + x * kPx, 360 - y * kPx};
}

class ScrollList : public ToolkitScene {
protected:
    void Make(UIScrollableArea::Axes axis, float content, float visible) {
        Boot([this, axis, content, visible] {
            auto* g = GameObject::Create("List");
            g->AddComponent<BoxCollider>()->size = {12, 8, 0};
            auto* item = g->AddComponent<TouchItem>();
            auto* contentObject = GameObject::Create("Content", g);
            auto* bar = GameObject::Create("Bar", g)->AddComponent<Scrollbar>();
            area = g->AddComponent<UIScrollableArea>();
            area->backgroundUIItem = item;
            area->contentContainer = contentObject;
            area->scrollBar = bar;
            area->scrollAxes = axis;
            area->contentLength = content;
            area->visibleAreaLength = visible;
            area->OnScroll.Add(nullptr, &scrolls, [this](UIScrollableArea*) { ++scrolls; });
        });
    }
    void Listen() {
        area->OnDisableScroll.Add(nullptr, &handOvers, [this](Vector3 q) { handOvers.push_back(q); });
    }
    float Offset() const {
        return area->scrollAxes == UIScrollableArea::Axes::XAxis ? area->ContentContainerOffset().x
                                                                 : area->ContentContainerOffset().y;
    }
    // Press at a world point, then move through the others one frame each (still pressed).
    void PressAndMove(std::initializer_list<Vector2> path) {
        auto it = path.begin();
        driver->Press(Screen(it->x, it->y));
        driver->Step();
        for (++it; it != path.end(); ++it) {
            driver->Move(Screen(it->x, it->y));
            driver->Step();
        }
    }
    void ReleaseAt(Vector2 p) {
        driver->Release(Screen(p.x, p.y));
        driver->Step();
    }

    UIScrollableArea* area = nullptr;
    int scrolls = 0;
    std::vector<Vector3> handOvers;
};

TEST_F(ScrollList, AFastSwipeGoesOnWithDecayingInertiaAndStops) {
    Make(UIScrollableArea::Axes::XAxis, 40, 10);
    HeadlessTouch::Drag(*driver, Screen(2, 0), Screen(0, 0), 0.25f);
    const float atRelease = Offset();
    EXPECT_NEAR(atRelease, 2, 0.2f);
    EXPECT_TRUE(area->IsSwipeScrollingInProgress());
    driver->Step(5);
    const float later = Offset();
    EXPECT_GT(later, atRelease);
    ASSERT_TRUE(driver->RunUntil([&] { return !area->IsSwipeScrollingInProgress(); }, 10));
    const float stopped = Offset();
    driver->Step(10);
    EXPECT_EQ(Offset(), stopped);
    EXPECT_GT(stopped, later);
    EXPECT_NEAR(area->Value(), stopped / 30, 1e-5f);
    EXPECT_NEAR(area->scrollBar->Value(), area->Value(), 1e-5f);
    EXPECT_GT(scrolls, 5);
}

TEST_F(ScrollList, PastTheStartTheContentLagsAndSpringsBackToExactlyZero) {
    Make(UIScrollableArea::Axes::YAxis, 20, 10);
    PressAndMove({{0, 1}, {0, 0.5f}, {0, 0}});
    // One unit past the start on a window of 10 lies at 0.95 of the drag.
    EXPECT_NEAR(Offset(), -0.95f, 1e-4f);
    EXPECT_LT(area->Percent(), 0);
    EXPECT_EQ(area->Value(), 0);
    ReleaseAt({0, 0});
    ASSERT_TRUE(driver->RunUntil([&] { return !area->IsSwipeScrollingInProgress(); }, 2));
    EXPECT_EQ(Offset(), 0);
    EXPECT_EQ(area->Percent(), 0);
}

TEST_F(ScrollList, AVerticalMoveHandsAHorizontalListOverToCardDragging) {
    Make(UIScrollableArea::Axes::XAxis, 40, 10);
    Listen();
    PressAndMove({{2, 0}, {1.5f, 0}, {1, 0.2f}});
    const float before = Offset();
    EXPECT_GT(before, 0.9f);
    PressAndMove({{1, 0.7f}});  // pressed already: this is a move
    ASSERT_EQ(handOvers.size(), 1u);
    EXPECT_NEAR(handOvers[0].y, 0.7f, 1e-4f);
    EXPECT_TRUE(area->ScrollDisabled());
    driver->Move(Screen(-3, 0.7f));
    driver->Step(3);
    EXPECT_EQ(Offset(), before);
    EXPECT_EQ(handOvers.size(), 1u);
    // Lifting the finger ends the hand-over; the swipe that was under way goes on with its last velocity.
    ReleaseAt({-3, 0.7f});
    EXPECT_FALSE(area->ScrollDisabled());
    driver->Step(3);
    EXPECT_GT(Offset(), before);
}

TEST_F(ScrollList, HandOverCases) {
    struct Case {
        const char* what;
        UIScrollableArea::Axes axis;
        float content;
        bool listener;
        std::size_t handOvers;
        bool follows;  // the content follows the sideways part of the drag
    };
    const Case cases[] = {
        {"vertical list: never", UIScrollableArea::Axes::YAxis, 40, true, 0, true},
        {"no listener: nothing handed over, the list stops following", UIScrollableArea::Axes::XAxis, 40,
         false, 0, false},
        {"content shorter than the window: handed over, never moved", UIScrollableArea::Axes::XAxis, 5, true,
         1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handOvers.clear();
        Make(c.axis, c.content, 10);
        if (c.listener) Listen();
        // The press starts off the centre: the distance counts from the press's own start.
        PressAndMove({{0, 1}, {0, 0.6f}, {-0.2f, 0.6f}});
        const float start = Offset();
        EXPECT_EQ(handOvers.size(), 0u);
        if (c.axis == UIScrollableArea::Axes::YAxis) {
            EXPECT_NEAR(start, -0.38f, 0.01f);  // rubber band past the start
        }
        PressAndMove({{-1, 0.4f}});
        EXPECT_EQ(handOvers.size(), c.handOvers);
        if (c.axis == UIScrollableArea::Axes::XAxis) {
            EXPECT_EQ(Offset() != start, c.follows);
        }
        ReleaseAt({-1, 0.4f});
        driver->Step(60);
        if (c.content < 10) {
            EXPECT_EQ(Offset(), 0);
        }
    }
}

TEST_F(ScrollList, ShrinkingTheContentToTheWindowDuringASwipeLeavesNoNaN) {
    Make(UIScrollableArea::Axes::XAxis, 40, 10);
    // Back at the start with the finger still moving: the position stays 0, so the swipe goes on.
    PressAndMove({{0, 0}, {-1, 0}, {0, 0}});
    ASSERT_EQ(area->Percent(), 0);
    area->ContentLength(10);
    ASSERT_TRUE(area->IsSwipeScrollingInProgress());
    ReleaseAt({0, 0});
    for (int i = 0; i < 30; ++i) {
        driver->Step();
        ASSERT_FALSE(std::isnan(area->Percent())) << i;
        ASSERT_FALSE(std::isnan(area->scrollBar->Value())) << i;
        ASSERT_FALSE(std::isnan(Offset())) << i;
    }
    EXPECT_EQ(area->Value(), 0);
    EXPECT_EQ(Offset(), 0);
    EXPECT_FALSE(area->IsSwipeScrollingInProgress());
}

TEST_F(ScrollList, ValueLengthsAndMeasure) {
    Make(UIScrollableArea::Axes::YAxis, 30, 10);
    area->Value(0.5f);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(Offset(), 10);
    area->contentContainer->transform.SetLocalPosition({area->contentContainer->transform.LocalPosition().x,
                                                        3,
                                                        area->contentContainer->transform.LocalPosition().z});
    area->Value(0.5f);  // same value: no event, but the content is placed again
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(Offset(), 10);
    area->ContentLength(50);  // keeps the offset as far as the range allows
    EXPECT_NEAR(area->Value(), 0.25f, 1e-6f);
    EXPECT_EQ(Offset(), 10);
    area->VisibleAreaLength(50);
    EXPECT_EQ(area->Value(), 0);
    EXPECT_FALSE(area->scrollBar->GetGameObject()->ActiveSelf());

    EXPECT_FLOAT_EQ(area->MeasureContentLength(), 45);  // empty: 0.9 of the window
    auto* card = GameObject::Create("Card", area->contentContainer.Get());
    card->transform.SetLocalPosition({0, -6, 0});
    card->AddComponent<Sprite>()->size = {1, 8};  // from -10 to -2: with the origin, 10
    auto* hidden = GameObject::Create("Hidden", area->contentContainer.Get());
    hidden->transform.SetLocalPosition({0, -40, 0});
    hidden->AddComponent<Sprite>();
    hidden->SetActive(false);
    EXPECT_FLOAT_EQ(area->MeasureContentLength(), 10);
}

TEST_F(ScrollList, TheScrollMessageGoesByNameAndAnUnknownNameIsOnlyLogged) {
    Make(UIScrollableArea::Axes::YAxis, 30, 10);
    struct Receiver : Component {
        int calls = 0;
        void Awake() override {
            RegisterMessage("OnListScrolled", [this] { ++calls; });
        }
    };
    auto* receiver = GameObject::Create("Screen")->AddComponent<Receiver>();
    area->SendMessageTarget(receiver->GetGameObject());
    area->SendMessageOnScrollMethodName = "OnListScrolled";
    area->Value(0.3f);
    EXPECT_EQ(receiver->calls, 1);
    LogCapture log;
    area->SendMessageOnScrollMethodName = "Missing";
    area->Value(0.6f);
    EXPECT_EQ(scrolls, 2);
    EXPECT_EQ(Offset(), 12);
}

}  // namespace

namespace {

TEST_F(ScrollList, TheWheelScrollsOnlyWhileThePointerIsOverTheList) {
    Make(UIScrollableArea::Axes::YAxis, 30, 10);
    driver->Move(Screen(0, 0));
    driver->Step();
    Input::QueueWheel(-1);
    driver->Step();
    EXPECT_NEAR(area->Value(), 0.1f, 1e-6f);
    Input::QueueWheel(1);
    Input::QueueWheel(1);
    driver->Step();
    EXPECT_EQ(area->Value(), 0);
    driver->Move(Screen(8.5f, 4.8f));  // off the list
    driver->Step();
    Input::QueueWheel(-1);
    driver->Step();
    EXPECT_EQ(area->Value(), 0);
}

}  // namespace
