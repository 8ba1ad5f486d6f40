// The room's pieces on their own: the chest's states, the shake guard, the delayed openings and the
// locator draw.
#include <gtest/gtest.h>

#include <set>

#include "dungeon/dungeon_door.h"
#include "dungeon/dungeon_room.h"
#include "dungeon/forziere.h"
#include "dungeon/model/dungeon_map.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/headless/headless_driver.h"

namespace {

using State = KOTRIL_Forziere::State;

// Exercises the chest, the door and the room's locators without a dungeon scene, on objects built
// by hand under a headless driver. Chest and door report presses through class-wide events, and
// the fixture's handlers turn these into short strings in one shared list that the tests compare.
// The helpers build a chest or a door tied to the node at (3, 4), and the tests let a frame pass
// before they use it. Timed behaviour is checked just before and just after its moment by running
// the driver for part of the delay.
class RoomPieces : public ::testing::Test {
protected:
    void SetUp() override {
        // The events belong to the classes and outlive a test, so old handlers are dropped before
        // these are added; otherwise a press could be recorded twice.
        ClassEvents::ResetAll();
        driver = std::make_unique<HeadlessDriver>();
        node._x = 3;
        node._y = 4;
        KOTRIL_Forziere::OnEventPressed.Add(&Pressed);
        KOTRIL_Forziere::OnEventClosedPressed.Add(&ClosedPressed);
        KOTRIL_DungeonDoor::OnOpenRoom.Add(&DoorOpen);
        KOTRIL_DungeonDoor::OnClosedRoom.Add(&DoorClosed);
        events.clear();
    }
    void TearDown() override {
        // The driver goes first, while the node that chests and doors point to still exists, and
        // the handlers are cleared after it.
        driver.reset();
        ClassEvents::ResetAll();
    }

    // A press that carries no node is recorded with a question mark, so it cannot pass for a
    // proper one.
    static void Pressed(KOTRIL_DungeonMapNode* n) { events.push_back(n ? "open" : "open?"); }
    static void ClosedPressed(KOTRIL_DungeonMapNode* n) { events.push_back(n ? "closed" : "closed?"); }
    static void DoorOpen(KOTRIL_DungeonDoor*, int x, int y) {
        events.push_back("door " + std::to_string(x) + "," + std::to_string(y));
    }
    static void DoorClosed(KOTRIL_DungeonDoor*, int x, int y) {
        events.push_back("shut " + std::to_string(x) + "," + std::to_string(y));
    }

    KOTRIL_Forziere* Chest() {
        auto* g = GameObject::Create("Forziere");
        // The four icons start hidden, so an icon that is active later was switched on by the
        // chest.
        for (const char* name : {"Closed", "Opened", "OpenedWithAnimation", "Used"})
            GameObject::Create(name, g)->SetActive(false);
        auto* chest = g->AddComponent<KOTRIL_Forziere>();
        chest->SetMapNode(&node);
        return chest;
    }
    // Joins the names of the active icons: one gives "Used", two would give "Closed+Used", so a
    // state that leaves an old icon on fails the comparison.
    static std::string Shown(const KOTRIL_Forziere* chest) {
        std::string shown;
        for (GameObject* icon : chest->GetGameObject()->Children())
            if (icon->ActiveSelf()) shown += (shown.empty() ? "" : "+") + icon->Name();
        return shown;
    }
    KOTRIL_DungeonDoor* Door() {
        auto* g = GameObject::Create("DoorLeft");
        auto* icons = GameObject::Create("IconDoorOpenClose", g);
        GameObject::Create("Close", icons);
        GameObject::Create("Open", icons);
        auto* door = g->AddComponent<KOTRIL_DungeonDoor>();
        door->_room = &node;
        // The effect is created as a child named "FX" of whatever parent the door passes, which
        // lets a test look for it by name.
        door->_openFX = Template("FX", [](GameObject* parent) { return GameObject::Create("FX", parent); });
        return door;
    }

    std::unique_ptr<HeadlessDriver> driver;
    KOTRIL_DungeonMapNode node{nullptr};
    // Static because the handlers are plain static functions with no fixture to reach. Tests share
    // the list, so SetUp empties it.
    static inline std::vector<std::string> events;
};

TEST_F(RoomPieces, ChestStatesFollowTheTransitionTable) {
    struct Case {
        const char* name;
        void (KOTRIL_Forziere::*before)();
        State state;
        std::string shown;
        State afterPress;
        std::string event;
    };
    // Each row names the call that brings the chest into a state, then the state and icon
    // expected, then the state and event after one press. Only an open chest changes when pressed;
    // a locked one reports the press and stays locked, while an opening or used one ignores it.
    const Case cases[] = {
        {"locked", &KOTRIL_Forziere::CloseNow, State::kLock, "Closed", State::kLock, "closed"},
        {"open", &KOTRIL_Forziere::OpenNow, State::kUnLock, "Opened", State::kUsed, "open"},
        {"opening", &KOTRIL_Forziere::OpenWithAnimation, State::kWaiting, "Closed", State::kWaiting, ""},
        {"used", &KOTRIL_Forziere::Used, State::kUsed, "Used", State::kUsed, ""},
    };
    for (const Case& c : cases) {
        events.clear();
        KOTRIL_Forziere* chest = Chest();
        driver->Step(1);
        (chest->*c.before)();
        EXPECT_EQ(chest->GetState(), c.state) << c.name;
        EXPECT_EQ(Shown(chest), c.shown) << c.name;
        chest->OnPressed();
        EXPECT_EQ(chest->GetState(), c.afterPress) << c.name;
        EXPECT_EQ(events.empty() ? "" : events.front(), c.event) << c.name;
        if (c.afterPress == State::kUsed) {
            EXPECT_EQ(Shown(chest), "Used") << c.name;
        }
        // The chest is destroyed and a frame passes before the next row builds its own under the
        // same name.
        Object::Destroy(chest->GetGameObject());
        driver->Step(1);
    }
}

TEST_F(RoomPieces, ChestOpensWithItsAnimationAfterTwoSecondsAndOnlyThenTakesAPress) {
    KOTRIL_Forziere* chest = Chest();
    int finished = 0;
    chest->OnAnimationFinished.Add(chest, &finished, [&finished] { ++finished; });
    driver->Step(1);
    chest->OpenWithAnimation();
    // The press comes at 1.9 seconds, just short of the two-second opening, and must be ignored.
    // Another 0.2 seconds takes the chest past it.
    driver->RunFor(1.9f);
    chest->OnPressed();
    EXPECT_EQ(chest->GetState(), State::kWaiting);
    EXPECT_TRUE(events.empty());
    driver->RunFor(0.2f);
    EXPECT_EQ(chest->GetState(), State::kUnLock);
    EXPECT_EQ(Shown(chest), "OpenedWithAnimation");
    EXPECT_EQ(finished, 1);
    chest->OnPressed();
    EXPECT_EQ(chest->GetState(), State::kUsed);
    EXPECT_EQ(events, std::vector<std::string>{"open"});
}

TEST_F(RoomPieces, ASecondPressWhileShakingDoesNothing) {
    KOTRIL_Forziere* chest = Chest();
    KOTRIL_DungeonDoor* door = Door();
    driver->Step(1);
    chest->CloseNow();
    door->Close();
    GameObject* closedIcon = chest->GetGameObject()->Find("Closed");
    // The rest position is moved off zero on purpose: a shake that ended by setting x to 0 instead
    // of restoring it would be caught.
    closedIcon->transform.SetLocalPosition(
        {0.5f, closedIcon->transform.LocalPosition().y, closedIcon->transform.LocalPosition().z});
    // The second round shows that the guard lets go once the shake is over and that the rest
    // position does not drift.
    for (int round = 0; round < 2; ++round) {
        events.clear();
        chest->OnPressed();
        door->ClosePressed();
        // At 0.3 seconds both are still shaking, so the second presses add no events. At 0.65
        // seconds the shake must be over.
        driver->RunFor(0.3f);
        chest->OnPressed();
        door->ClosePressed();
        EXPECT_EQ(events, (std::vector<std::string>{"closed", "shut 3,4"})) << round;
        EXPECT_TRUE(chest->IsShaking() && door->IsShaking()) << round;
        driver->RunFor(0.35f);
        EXPECT_FALSE(chest->IsShaking() || door->IsShaking()) << round;
        EXPECT_FLOAT_EQ(closedIcon->transform.LocalPosition().x, 0.5f) << "back at its rest x";
    }
}

TEST_F(RoomPieces, DoorOpensWithItsEffectAfterTwoAndAHalfSeconds) {
    KOTRIL_DungeonDoor* door = Door();
    driver->Step(1);
    door->Close();
    door->OpenWithAnimation();
    GameObject* icons = door->GetGameObject()->Find("IconDoorOpenClose");
    // At 2.4 seconds the door is still shut and has no effect; at 2.55 it is open and the effect
    // hangs under its icons.
    driver->RunFor(2.4f);
    EXPECT_FALSE(door->IsOpened());
    EXPECT_EQ(icons->Find("FX"), nullptr);
    driver->RunFor(0.15f);
    EXPECT_TRUE(door->IsOpened());
    EXPECT_TRUE(icons->Find("Open")->ActiveSelf());
    EXPECT_FALSE(icons->Find("Close")->ActiveSelf());
    ASSERT_NE(icons->Find("FX"), nullptr);
    door->OpenPressed();
    EXPECT_EQ(events, std::vector<std::string>{"door 3,4"});
}

TEST_F(RoomPieces, RandomLocatorIsAlwaysFreeAndNoneWhenAllAreTaken) {
    auto* g = GameObject::Create("Room");
    auto* room = g->AddComponent<KOTRIL_DungeonRoom>();
    for (int i = 0; i < 7; ++i) room->_locators.emplace_back(GameObject::Create("L" + std::to_string(i), g));
    EXPECT_EQ(room->GetLocatorByName("L3"), room->_locators[3].Get());
    EXPECT_EQ(room->GetLocatorByName("nowhere"), nullptr);
    std::set<std::string> taken;
    for (int i = 0; i < 7; ++i) {
        GameObject* free = room->GetRandomLocator();
        ASSERT_NE(free, nullptr);
        EXPECT_TRUE(taken.insert(free->Name()).second) << free->Name() << " handed out twice";
        // A child under the locator is what marks it as taken. Seven draws must therefore give
        // seven different names, and the eighth must return null.
        GameObject::Create("Figure", free);
    }
    EXPECT_EQ(room->GetRandomLocator(), nullptr);
}

}  // namespace
