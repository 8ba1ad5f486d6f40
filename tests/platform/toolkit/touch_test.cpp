/*
 * Checks which touch item lies under a screen point, and which events it raises as pointers press,
 * move and release. The picking table builds a small scene per case and asks TouchManager
 * directly, without input. The event tests attach counters to items, send pointer input through
 * the driver and step it before reading them. At 72 pixels per unit, a 2 x 2 item at the centre
 * covers 72 pixels to each side of (640, 360).
 */
#include <gtest/gtest.h>

#include "platform/headless/headless_touch.h"
#include "toolkit_fixture.h"

namespace {

struct PickCase {
    const char* what;
    std::function<void()> build;  // makes items "A" and "B" (and more) over the centre
    // Each case overlaps its items on purpose, so that one rule alone decides between them.
    const char* expected;         // name of the item picked at the centre, or "" for none
    Vector2 at{640, 360};         // screen point, y up
};

// GoogleTest finds this by its name and prints the text for a failing parameter; otherwise it
// would dump the struct's raw bytes.
void PrintTo(const PickCase& c, std::ostream* os) {
    *os << c.what;
}

class Picking : public ToolkitScene, public ::testing::WithParamInterface<PickCase> {};

TEST_P(Picking, TopmostEnabledItemUnderThePointer) {
    Boot(GetParam().build);
    TouchItem* hit = TouchManager::ItemAt(GetParam().at);
    // A null hit becomes "", so the cases that expect no item use the same comparison as the
    // others.
    EXPECT_EQ(hit ? hit->GetGameObject()->Name() : "", GetParam().expected) << GetParam().what;
}

// Where a case switches something off, the item concerned has the higher order, so it would win if
// the rule were missing. The case outside the boxes aims 1.2 units to the right, about 86 pixels,
// beyond the box edge at 72.
INSTANTIATE_TEST_SUITE_P(
    Table, Picking,
    ::testing::Values(PickCase{"higher sorting order wins",
                               [] {
                                   ToolkitScene::MakeItem("A", 5);
                                   ToolkitScene::MakeItem("B", 1);
                               },
                               "A"},
                      PickCase{"same order: the nearer one",
                               [] {
                                   ToolkitScene::MakeItem("A", 1, 0);
                                   // The camera stands at z -10 and looks towards the items, so B
                                   // at -1 is 9 units away and A at 0 is 10.
                                   ToolkitScene::MakeItem("B", 1, -1);
                               },
                               "B"},
                      PickCase{"drawing layer beats sorting order",
                               [] {
                                   ToolkitScene::MakeItem("A", 50);
                                   // The drawing layer is compared first: B wins with order 0
                                   // against A's 50.
                                   ToolkitScene::MakeItem("B", 0, 0, 0, "FormMessageBox");
                               },
                               "B"},
                      PickCase{"an inactive item is skipped",
                               [] {
                                   ToolkitScene::MakeItem("A", 1);
                                   ToolkitScene::MakeItem("B", 9)->GetGameObject()->SetActive(false);
                               },
                               "A"},
                      PickCase{"a disabled collider is skipped",
                               [] {
                                   ToolkitScene::MakeItem("A", 1);
                                   ToolkitScene::MakeItem("B", 9)->GetComponent<BoxCollider>()->SetEnabled(
                                       false);
                               },
                               "A"},
                      PickCase{"a disabled item is skipped, also when it is on top",
                               [] {
                                   ToolkitScene::MakeItem("A", 1);
                                   ToolkitScene::MakeItem("B", 9)->SetEnabled(false);
                               },
                               "A"},
                      PickCase{"only an object's first item counts: a second one does not stand in for it",
                               [] {
                                   ToolkitScene::MakeItem("A", 1);
                                   TouchItem* b = ToolkitScene::MakeItem("B", 9);
                                   // The second item stays enabled while the object's first one is
                                   // switched off below. The whole object must drop out, which
                                   // leaves A in spite of B's order 9.
                                   b->GetGameObject()->AddComponent<TouchItem>();
                                   b->SetEnabled(false);
                               },
                               "A"},
                      PickCase{"all equal: the first in the tree, whatever the making order",
                               [] {
                                   auto* later = GameObject::Create("Later");
                                   ToolkitScene::MakeItem("B", 1, 0, 0, "Default", later);
                                   ToolkitScene::MakeItem("A", 1);
                                   // "Later" and its child B were made before A. Moving "Later" to
                                   // the end of the roots puts A first in the tree, so a pick by
                                   // order of making would give B.
                                   later->SetSiblingIndex(GameObject::Roots().size());
                               },
                               "A"},
                      PickCase{"the upper camera wins over a higher order below it",
                               [] {
                                   ToolkitScene::MakeItem("A", 100, 0, 0);
                                   ToolkitScene::MakeItem("B", 0, 0, 5);
                                   auto* ui = GameObject::Create("UICamera");
                                   ui->transform.SetLocalPosition({0, 0, -10});
                                   auto* cam = ui->AddComponent<Camera>();
                                   cam->depth = 1;
                                   // This camera draws layer 5 only, where B is. A, on layer 0, is
                                   // seen just by the camera below, so its order of 100 does not
                                   // help.
                                   cam->cullingMask = 1u << 5;
                                   cam->clearFlags = CameraClear::kDepthOnly;
                               },
                               "B"},
                      PickCase{"an item on a layer no camera draws is never picked",
                               [] {
                                   // The scene's camera is narrowed to layer 0, which leaves B on
                                   // layer 7 with no camera to draw it.
                                   GameObject::FindByPath("Camera")->GetComponent<Camera>()->cullingMask = 1u;
                                   ToolkitScene::MakeItem("B", 0, 0, 7);
                               },
                               ""},
                      PickCase{"nothing outside the boxes", [] { ToolkitScene::MakeItem("A", 0); }, "",
                               Vector2{640 + 72 * 1.2f, 360}},
                      PickCase{"a turned item picks by its turned box",
                               [] {
                                   auto* a = ToolkitScene::MakeItem("A", 0);
                                   // The box reaches 2 units sideways and 0.25 up. Turned by 90
                                   // degrees it reaches 2 units up, so the point 1.8 units above
                                   // the centre hits only if the rotation is applied.
                                   a->GetComponent<BoxCollider>()->size = {4, 0.5f, 0};
                                   a->GetGameObject()->transform.SetLocalRotation(90);
                               },
                               "A", Vector2{640, 360 + 72 * 1.8f}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

struct Counts {
    int press = 0, click = 0, release = 0, up = 0, over = 0, out = 0;
};

// The handlers keep a reference to `c`, so it must outlive every event the item can still raise.
void Count(TouchItem* item, Counts& c) {
    item->OnPress.Add(item, &c.press, [&c] { ++c.press; });
    item->OnClick.Add(item, &c.click, [&c] { ++c.click; });
    item->OnRelease.Add(item, &c.release, [&c] { ++c.release; });
    item->OnTouchUp.Add(item, &c.up, [&c] { ++c.up; });
    item->OnHoverOver.Add(item, &c.over, [&c] { ++c.over; });
    item->OnHoverOut.Add(item, &c.out, [&c] { ++c.out; });
}

using TouchEvents = ToolkitScene;

TEST_F(TouchEvents, ClickIsPressAndReleaseOnTheSameItem) {
    Boot([] { ToolkitScene::MakeItem("Button", 0); });
    Counts c;
    Count(TouchManager::ItemAt({640, 360}), c);
    // A tap that stays on the item raises press, click, release and touch-up once each.
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Button"));
    EXPECT_EQ(c.press, 1);
    EXPECT_EQ(c.click, 1);
    EXPECT_EQ(c.release, 1);
    EXPECT_EQ(c.up, 1);
}

TEST_F(TouchEvents, PressThatSlidesOffClicksNothing) {
    Boot([] {
        ToolkitScene::MakeItem("Button", 0);
        // At 5 units the item spans 4 to 6, clear of the button's edge at 1, and the drag below
        // ends at its centre.
        ToolkitScene::MakeItem("Other", 0)->GetGameObject()->transform.SetLocalPosition({5, 0, 0});
    });
    Counts button, other;
    Count(driver->Find("Button")->GetComponent<TouchItem>(), button);
    Count(driver->Find("Other")->GetComponent<TouchItem>(), other);
    // Top-left origin: the centre is (640, 360); "Other" sits 5 units to the right.
    HeadlessTouch::Drag(*driver, {640, 360}, {640 + 5 * 72, 360}, 0.25f, 1);
    EXPECT_EQ(button.press, 1);
    EXPECT_EQ(button.click, 0);
    // The release goes to the item that took the press, though the pointer is over "Other" by
    // then; "Other" hears nothing.
    EXPECT_EQ(button.release, 1);
    EXPECT_EQ(other.press + other.click + other.release, 0);
    EXPECT_FALSE(driver->Find("Button")->GetComponent<TouchItem>()->IsPressed());
}

TEST_F(TouchEvents, HoverEntersAndLeavesOnce) {
    Boot([] { ToolkitScene::MakeItem("Button", 0); });
    Counts c;
    Count(driver->Find("Button")->GetComponent<TouchItem>(), c);
    // All four points lie within 568 to 712, the button's width, so moving between them must not
    // count as entering again.
    for (float x : {600.0f, 620.0f, 640.0f, 660.0f}) {
        driver->Move({x, 360});
        driver->Step();
    }
    EXPECT_EQ(c.over, 1);
    EXPECT_EQ(c.out, 0);
    driver->Move({100, 100});
    // The extra frames would show a hover-out that repeats while the pointer stays away.
    driver->Step(3);
    EXPECT_EQ(c.over, 1);
    EXPECT_EQ(c.out, 1);
}

TEST_F(TouchEvents, CancelledPressEndsWithoutClickAndDestroyedItemIsDropped) {
    Boot([] {
        // The card sits under a parent because presses are cancelled for everything inside an
        // object, here "List".
        ToolkitScene::MakeItem("Card", 0, 0, 0, "Default", GameObject::Create("List"));
        ToolkitScene::MakeItem("Button", 0)->GetGameObject()->transform.SetLocalPosition({5, 0, 0});
    });
    Counts c;
    Count(driver->Find("List/Card")->GetComponent<TouchItem>(), c);
    driver->Press({640, 360}, 1);
    driver->Step();
    ASSERT_EQ(c.press, 1);
    TouchManager::CancelPressesInside(driver->Find("List"));
    // Touch-up is raised within this call, with no step between. The later release of the same
    // finger then finds no press to finish, so neither click nor release follows.
    EXPECT_EQ(c.up, 1);
    driver->Release({640, 360}, 1);
    driver->Step();
    EXPECT_EQ(c.click, 0);
    EXPECT_EQ(c.release, 0);

    // An item destroyed while pressed ends quietly.
    driver->Press({640 + 5 * 72, 360}, 2);
    driver->Step();
    ASSERT_NE(TouchManager::PressedItem(2), nullptr);
    // Finger 2 is still down when its item goes. The frame after and the release must both cope
    // with an item that no longer exists.
    Object::Destroy(driver->Find("Button"));
    driver->Step();
    driver->Release({640 + 5 * 72, 360}, 2);
    driver->Step();
    EXPECT_EQ(TouchManager::PressedItem(2), nullptr);
}

TEST_F(TouchEvents, MultiTouchOffIgnoresASecondFinger) {
    Boot([] {
        ToolkitScene::MakeItem("Left", 0)->GetGameObject()->transform.SetLocalPosition({-5, 0, 0});
        ToolkitScene::MakeItem("Right", 0)->GetGameObject()->transform.SetLocalPosition({5, 0, 0});
    });
    Counts left, right;
    Count(driver->Find("Left")->GetComponent<TouchItem>(), left);
    Count(driver->Find("Right")->GetComponent<TouchItem>(), right);
    TouchManager::SetMultiTouchEnabled(false);
    driver->Press({640 - 5 * 72, 360}, 1);
    // Both fingers go down before the same step; the first keeps its press and the second is
    // dropped.
    driver->Press({640 + 5 * 72, 360}, 2);
    driver->Step();
    EXPECT_EQ(left.press, 1);
    EXPECT_EQ(right.press, 0);
    TouchManager::SetMultiTouchEnabled(true);
    // Fingers 1 and 2 were never released. With multi-touch back on, a new finger is heard beside
    // them, and it gives "Right" its first press.
    driver->Press({640 + 5 * 72, 360}, 3);
    driver->Step();
    EXPECT_EQ(right.press, 1);
}

}  // namespace
