/*
 * Checks that the item under a resting mouse stays correct without a search on every frame. The
 * fixture lays out three rows and puts the mouse over them; one test counts the casts made while
 * nothing changes, the other alters the scene in several ways and expects the hover to follow one
 * frame later. The mouse is not moved in that second test, so the scene change alone has to
 * trigger the new cast.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit_fixture.h"

namespace {

// A still mouse over the centre of a list: row "A" (order 1) under it, "C" (order 0) under A, row "B"
// three units lower.
class HoverCast : public ToolkitScene {
public:
    TouchItem* Item(const char* path) { return driver->Find(path)->GetComponent<TouchItem>(); }

protected:
    void SetUp() override {
        ToolkitScene::SetUp();
        Boot([] {
            GameObject* list = GameObject::Create("List");
            MakeItem("A", 1, 0, 0, "Default", list);
            MakeItem("C", 0, 0, 0, "Default", list);
            MakeItem("B", 0, 0, 0, "Default", list)->GetGameObject()->transform.SetLocalPosition({0, -3, 0});
        });
        // The centre of the 1280 by 720 screen, where rows A and C lie on top of each other and A
        // wins by its higher order.
        driver->Move({640, 360});
        driver->Step(2);
    }
    // Looks through every live item and gives the name of the first hovered one, or an empty
    // string when the mouse is over none.
    static std::string Hovered() {
        for (TouchItem* item : InstanceList<TouchItem>::All())
            if (item->IsHovered()) return item->GetGameObject()->Name();
        return "";
    }
};

// One way to alter the scene and the row expected under the mouse afterwards. apply is a plain
// function pointer, so its lambdas cannot capture and get the fixture and driver as arguments.
struct SceneChange {
    const char* what;
    void (*apply)(HoverCast&, HeadlessDriver&);
    const char* hovered;  // after the next frame
};

}  // namespace

TEST_F(HoverCast, AStillMouseOverAStillSceneCastsNoMore) {
    ASSERT_EQ(Hovered(), "A");
    // The counter is static and already includes the casts of the setup, so only its growth is
    // compared.
    const auto casts = TouchManager::HoverCasts();
    driver->Step(5);
    EXPECT_EQ(TouchManager::HoverCasts(), casts);
    EXPECT_EQ(Hovered(), "A");
    driver->Move({641, 360});
    driver->Step();
    // Moving by a single pixel costs exactly one cast.
    EXPECT_EQ(TouchManager::HoverCasts(), casts + 1);
    // A press casts whatever moved; the click lands on the item under the mouse.
    int clicks = 0;
    Item("List/A")->OnClick.Add(Item("List/A"), &clicks, [&clicks] { ++clicks; });
    driver->Press({641, 360});
    driver->Step();
    driver->Release({641, 360});
    driver->Step();
    EXPECT_EQ(clicks, 1);
}

// Whatever moves under a still mouse, the hover follows on the next frame.
TEST_F(HoverCast, ASceneChangeUnderAStillMouseMovesTheHover) {
    const SceneChange changes[] = {
        {"the list scrolls row B under the mouse",
         [](HoverCast&, HeadlessDriver& d) {
             // Row B sits at -3 inside the list, so raising the list by 3 brings it to 0, under
             // the mouse, and takes A and C up to 3.
             d.Find("List")->transform.SetLocalPosition({0, 3, 0});
         },
         "B"},
        {"the camera moves onto row B",
         [](HoverCast&, HeadlessDriver& d) {
             d.Find("Camera")->transform.SetLocalPosition({0, -3, -10});
         },
         "B"},
        {"row A is switched off", [](HoverCast&, HeadlessDriver& d) { d.Find("List/A")->SetActive(false); },
         "C"},
        {"row A's item is disabled",
         [](HoverCast& t, HeadlessDriver&) { t.Item("List/A")->SetEnabled(false); }, "C"},
        {"row A is destroyed", [](HoverCast&, HeadlessDriver& d) { Object::Destroy(d.Find("List/A")); }, "C"},
        {"C is drawn over A",
         [](HoverCast&, HeadlessDriver& d) { d.Find("List/C")->GetComponent<Sprite>()->sortingOrder = 5; },
         "C"},
        {"row B's box grows up to the mouse",
         [](HoverCast&, HeadlessDriver& d) {
             // A and C are removed first and a frame passes, so that nothing is hovered when the
             // box grows. Centred on y = -3, a height of 8 reaches from -7 to 1 and so covers the
             // mouse at 0.
             d.Find("List/A")->SetActive(false);
             d.Find("List/C")->SetActive(false);
             d.Step();
             d.Find("List/B")->GetComponent<BoxCollider>()->size = {2, 8, 0};
         },
         "B"},
        {"a new item is made over A", [](HoverCast&, HeadlessDriver&) { MakeItem("Top", 9); }, "Top"},
        {"the camera's view widens past every row",
         [](HoverCast&, HeadlessDriver& d) {
             // A rect that starts at 0.9 and is 0.1 wide and high leaves out the middle of the
             // screen, where the mouse rests.
             d.Find("Camera")->GetComponent<Camera>()->rect = {0.9f, 0.9f, 0.1f, 0.1f};
         },
         ""},
    };
    for (const SceneChange& change : changes) {
        SCOPED_TRACE(change.what);
        // Each change leaves the scene altered, so every case starts from a newly built one with A
        // hovered.
        TearDown();
        SetUp();
        ASSERT_EQ(Hovered(), "A");
        change.apply(*this, *driver);
        driver->Step();
        EXPECT_EQ(Hovered(), change.hovered);
    }
}
