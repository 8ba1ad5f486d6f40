// The drag-pan: clamping, following the finger, presses on colliders, the dead zone and the box rule.
#include "hall/pieces/scroll.h"

#include "../platform/toolkit/toolkit_fixture.h"
#include "foundation/controller.h"

namespace {

// 72 pixels per world unit; the driver's points have their origin at the top left.
constexpr Vector2 kCentre{640, 360};

class Scroll : public ToolkitScene {
protected:
    void SetUp() override {
        ToolkitScene::SetUp();
        Util_Controller::ResetForTests();
    }
    void TearDown() override {
        ToolkitScene::TearDown();
        Util_Controller::ResetForTests();
    }
    // A controller, the view with its drag-pan, and a 2 x 2 collider at (3, 0) when asked.
    void Build(bool withFigure = false) {
        Boot([this, withFigure] {
            GameObject::Create("Controller")->AddComponent<Util_Controller>();
            view = GameObject::Create("View");
            scroll = view->AddComponent<KOTRIL_Scroll>();
            if (withFigure) {
                auto* figure = GameObject::Create("Figure");
                figure->transform.SetLocalPosition({3, 0, 0});
                figure->AddComponent<BoxCollider>()->size = {2, 2, 0};
            }
        });
    }
    // Press, move in the given steps, release; a frame each.
    void Drag(Vector2 from, std::initializer_list<Vector2> moves) {
        driver->Press(from);
        driver->Step();
        for (Vector2 to : moves) {
            driver->Move(to);
            driver->Step();
        }
        driver->Release(moves.size() ? *(moves.end() - 1) : from);
        driver->Step();
    }
    Vector3 At() const { return view->transform.LocalPosition(); }

    GameObject* view = nullptr;
    KOTRIL_Scroll* scroll = nullptr;
};

TEST_F(Scroll, ClampsToTheRectangleKeepingZ) {
    struct Case {
        Vector2 leftUp, rightDown, to, expected;
    } const cases[] = {
        {{2, -3.8f}, {-2, 2}, {5, 5}, {2, 2}},
        {{2, -3.8f}, {-2, 2}, {-5, -5}, {-2, -3.8f}},
        {{2, -3.8f}, {-2, 2}, {1, -1}, {1, -1}},
        // Crossed bounds: the upper x and the lower y win.
        {{-1, 1}, {1, -1}, {0, 0}, {-1, 1}},
    };
    Build();
    for (const Case& c : cases) {
        scroll->_left_up = c.leftUp;
        scroll->_right_down = c.rightDown;
        view->transform.SetLocalPosition(
            {view->transform.LocalPosition().x, view->transform.LocalPosition().y, 7});
        scroll->ForseCameraToThisPosition(c.to.x, c.to.y);
        EXPECT_FLOAT_EQ(At().x, c.expected.x) << c.to.x << "," << c.to.y;
        EXPECT_FLOAT_EQ(At().y, c.expected.y) << c.to.x << "," << c.to.y;
        EXPECT_FLOAT_EQ(At().z, 7);
        Vector3 p{c.to.x, c.to.y, 3};
        scroll->CheckPosition(p);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
        EXPECT_FLOAT_EQ(p.z, 3);
    }
}

TEST_F(Scroll, FollowsTheFingerInWorldUnitsWithInvertedAxes) {
    struct Case {
        bool invertX, invertY;
        Vector2 expected;
    } const cases[] = {
        {false, false, {1, 0.5f}},
        {true, false, {-1, 0.5f}},
        {false, true, {1, -0.5f}},
    };
    for (const Case& c : cases) {
        Build();
        scroll->_invertX = c.invertX;
        scroll->_invertY = c.invertY;
        // One unit right and half a unit up, in two moves.
        Drag(kCentre, {{kCentre.x + 36, kCentre.y - 18}, {kCentre.x + 72, kCentre.y - 36}});
        EXPECT_NEAR(At().x, c.expected.x, 1e-4f) << c.invertX << c.invertY;
        EXPECT_NEAR(At().y, c.expected.y, 1e-4f) << c.invertX << c.invertY;
        EXPECT_FALSE(scroll->_touch);
        // After the release, the pointer moving on moves nothing.
        driver->Move({kCentre.x + 300, kCentre.y});
        driver->Step();
        EXPECT_NEAR(At().x, c.expected.x, 1e-4f);
    }
}

TEST_F(Scroll, PressOnAColliderStartsNoDrag) {
    Build(/*withFigure=*/true);
    const Vector2 onFigure{kCentre.x + 3 * 72, kCentre.y};
    Drag(onFigure, {{onFigure.x - 72, onFigure.y}});
    EXPECT_FLOAT_EQ(At().x, 0);
    // Beside it the same move drags.
    Drag(kCentre, {{kCentre.x - 72, kCentre.y}});
    EXPECT_NEAR(At().x, -1, 1e-4f);
}

TEST_F(Scroll, MovesOfATenthOfAPixelOrLessMoveNothing) {
    Build();
    driver->Press(kCentre);
    driver->Step();
    for (float dx : {0.05f, 0.1f, 0.02f}) {
        driver->Move({kCentre.x + dx, kCentre.y});
        driver->Step();
    }
    EXPECT_FLOAT_EQ(At().x, 0);
    driver->Move({kCentre.x + 7.2f, kCentre.y});
    driver->Step();
    EXPECT_NEAR(At().x, 0.1f, 1e-4f);
    driver->Release({kCentre.x + 7.2f, kCentre.y});
    driver->Step();
}

TEST_F(Scroll, StaysOffWhileAMessageBoxIsOpenAndDisabledDoesNotDrag) {
    Build();
    auto* box = GameObject::Create("Box");
    box->SetTag("MessageBox");
    scroll->Enabled(true);
    EXPECT_FALSE(scroll->Enabled());
    Drag(kCentre, {{kCentre.x + 72, kCentre.y}});
    EXPECT_FLOAT_EQ(At().x, 0);
    // A box closed in this very frame no longer counts.
    Object::Destroy(box);
    scroll->Enabled(true);
    EXPECT_TRUE(scroll->Enabled());
    driver->Step();
    Drag(kCentre, {{kCentre.x + 72, kCentre.y}});
    EXPECT_NEAR(At().x, 1, 1e-4f);
}

}  // namespace
