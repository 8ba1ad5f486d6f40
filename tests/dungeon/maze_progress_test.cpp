// The maze screen's minimap, progress text, drag-pan and ambient effects, in the running scene.
#include <gtest/gtest.h>

#include "dungeon/dungeon_game_scene.h"
#include "dungeon/dungeon_screen_info.h"
#include "dungeon/model/dungeon_mission_objects.h"
#include "foundation/texts.h"
#include "hall/pieces/scroll.h"
#include "maze_fixture.h"
#include "platform/render/camera.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// Checks what the maze screen shows while a room is running. Each test starts a mission, opens its
// room, lets the scene run for a while, then looks objects up by path and compares their text,
// sprite, colour or position with the maze's own state. The order matters: the mission has to
// exist before the room opens, and frames have to pass before the screen is read. The fixture's
// small readers return plain strings, so a mismatch prints the text that was really on screen.
class MazeProgress : public MazeFixture {
protected:
    std::string Progress() const { return Text("DungeonGame/UI/ScreenInfo/Progress"); }
    std::string Goal() const { return Text("DungeonGame/UI/ScreenInfo/Progress/Goal/Text"); }
    std::string Icon() const {
        return driver->Find("DungeonGame/UI/ScreenInfo/Progress/Goal")->GetComponent<Sprite>()->spriteName;
    }
    // A path that finds nothing gives "<missing>", so the comparison fails with a readable value
    // instead of dereferencing null.
    std::string Text(const char* path) const {
        GameObject* g = driver->Find(path);
        return g ? g->GetComponent<TextMesh>()->text : "<missing>";
    }
    GameObject* Cell(int x, int y) const {
        return driver->Find("DungeonGame/UI/MiniMap/Nodes/Cell" + std::to_string(x) + "_" +
                            std::to_string(y));
    }
};

TEST_F(MazeProgress, KillMissionCountsTheRoomsOpponentsThenMarksTheStepDone) {
    StartMission(DungeonMissionMode::kKillThemAll);
    ASSERT_TRUE(OpenRoom());
    driver->RunFor(1.1f);
    const int live = static_cast<int>(Maze()->Avatars().size());
    ASSERT_GT(live, 0);
    // With three opponents alive the expected line is text 20005, a space, "3", text 20006 and
    // "0". The number comes from the live avatars, so the test holds for whatever number the room
    // received.
    const std::string counted =
        Util_Texts::getText(20005) + " " + std::to_string(live) + Util_Texts::getText(20006) + "0";
    EXPECT_EQ(Progress(), counted);
    EXPECT_EQ(Goal(), Util_Texts::getText(31030));
    EXPECT_EQ(Icon(), "Mission_Goal");

    Maze()->KillAllPlayer();
    driver->RunFor(1.1f);
    EXPECT_EQ(Progress(), counted);  // the last count stays
    EXPECT_EQ(Icon(), KOTRIL_DungeonScreenInfo::kStepDone);
    const auto* progress = driver->Find("DungeonGame/UI/ScreenInfo/Progress")->GetComponent<TextMesh>();
    EXPECT_EQ(driver->Find("DungeonGame/UI/ScreenInfo/Progress/Goal/Text")->GetComponent<TextMesh>()->color,
              progress->color);
}

TEST_F(MazeProgress, FindMissionShowsTheCountDownToTheStepDone) {
    // The first object number picks the type text and the second the name text, so 1 and 2 differ
    // to show that the two are not swapped.
    Mission& mission = StartMission(DungeonMissionMode::kFindObjects, 2);
    mission._findObjectName1 = 1;
    mission._findObjectName2 = 2;
    ASSERT_TRUE(OpenRoom());
    driver->RunFor(1.1f);
    const std::string object = Util_Texts::getText(KOTRIL_DungeonMissionObjects::TypeText(1)) + " " +
                               Util_Texts::getText(KOTRIL_DungeonMissionObjects::NameText(2)) + ".";
    EXPECT_EQ(Progress(), Util_Texts::getText(31026) + " 2 " + object);
    EXPECT_EQ(Goal(), Util_Texts::getText(31029));
    EXPECT_EQ(Icon(), "Mission_Goal");
    // The count is set to zero directly, without opening chests, and the scene then runs again so
    // that the screen can pick it up.
    KOTRIL_DungeonMenu::CurrentMission()->_findObjectsCount = 0;
    driver->RunFor(1.1f);
    EXPECT_EQ(Progress(), Util_Texts::getText(31026) + " 0 " + object);
    EXPECT_EQ(Icon(), KOTRIL_DungeonScreenInfo::kStepDone);
}

TEST_F(MazeProgress, TheMinimapShowsTheMazeAndItsToggleHidesIt) {
    StartMission(DungeonMissionMode::kKillThemAll);
    ASSERT_TRUE(OpenRoom());
    driver->RunFor(0.2f);
    int shown = 0, rooms = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // GetRoom returns null where the maze has no room, and exactly those cells must have
            // their renderer off.
            rooms += Map()->GetRoom(x, y) ? 1 : 0;
            const auto* sprite = Cell(x, y)->GetComponent<Sprite>();
            EXPECT_EQ(sprite->rendererEnabled, Map()->GetRoom(x, y) != nullptr) << x << "," << y;
            shown += sprite->rendererEnabled ? 1 : 0;
        }
    EXPECT_EQ(shown, rooms);
    const Color here = Cell(5, 9)->GetComponent<Sprite>()->color;
    EXPECT_GE(here.r, 0.7f);
    EXPECT_EQ(here.r, here.b);  // the blink's grey to white, not the visited colour

    // The button is named after the state it is shown in: ButtonOpened hides the nodes and
    // ButtonClosed brings them back.
    Tap(driver->Find("DungeonGame/UI/MiniMap/ButtonOpened"));
    EXPECT_FALSE(driver->IsActive("DungeonGame/UI/MiniMap/Nodes"));
    Tap(driver->Find("DungeonGame/UI/MiniMap/ButtonClosed"));
    EXPECT_TRUE(driver->IsActive("DungeonGame/UI/MiniMap/Nodes"));
}

// A screen point (top-left origin) where no camera finds a collider.
bool FreePoint(Vector2& out) {
    for (float y = 120; y <= 600; y += 40)
        for (float x = 120; x <= 1160; x += 40) {
            bool hit = false;
            // The y is flipped because the ray wants its origin at the bottom of the 720-pixel
            // screen: a point at y 120 from the top is cast at 600. One hit from any camera rules
            // the point out, since the press would land on that collider instead of starting a
            // drag.
            for (Camera* camera : Camera::AllCameras())
                hit = hit || !Physics::RaycastAll(*camera, {x, 720 - y}).empty();
            if (!hit) {
                out = {x, y};
                return true;
            }
        }
    return false;
}

TEST_F(MazeProgress, DraggingTheRoomMovesTheCameraTheOtherWay) {
    StartMission(DungeonMissionMode::kKillThemAll);
    ASSERT_TRUE(OpenRoom());
    ASSERT_TRUE(Maze()->_camera->Enabled());
    Vector2 from;
    ASSERT_TRUE(FreePoint(from));
    GameObject* camera = driver->Find("DungeonGame/GameCamera");
    const Vector3 before = camera->transform.LocalPosition();
    // Half a unit to the right and down: the camera goes left and up.
    driver->Press(from);
    // The press, the move and the release each get a frame of their own, so the scene sees them as
    // separate steps of one drag.
    driver->Step();
    driver->Move({from.x + 36, from.y + 36});
    driver->Step();
    driver->Release({from.x + 36, from.y + 36});
    driver->Step();
    const Vector3 after = camera->transform.LocalPosition();
    // The 36 pixels make half a unit, and the result is held within 2 units of zero: from x 0 the
    // camera ends at -0.5, but from -1.8 it stops at -2.
    EXPECT_NEAR(after.x, std::max(before.x - 0.5f, -2.0f), 1e-3f);
    EXPECT_NEAR(after.y, std::min(before.y + 0.5f, 2.0f), 1e-3f);
}

TEST_F(MazeProgress, TheRoomHasItsFogAndDragonfliesOnTheRoomsLayer) {
    StartMission(DungeonMissionMode::kKillThemAll);
    ASSERT_TRUE(OpenRoom());
    driver->RunFor(3.5f);
    GameObject* fog = driver->Find("DungeonGame/Room/Ambient/Fog");
    ASSERT_NE(fog, nullptr);
    ASSERT_GT(fog->ChildCount(), 0u);
    EXPECT_EQ(fog->GetChild(0)->Layer(), DungeonGameScene::kRoomLayer);
    // The test does not choose the room's picture, so the expectation follows it: pictures up to 4
    // have the dragonflies, higher ones do not.
    const int picture = Map()->GetCurrentRoom()->_indexGfxRoom;
    EXPECT_EQ(driver->IsActive("DungeonGame/Room/Ambient/Libellule"), picture <= 4) << picture;
}

}  // namespace
