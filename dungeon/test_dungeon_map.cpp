/*
 * Builds a test scene around the shared maze instance and shows that maze as text. Both buttons
 * and the start routine end in Make, which creates or reloads the maze and then calls Refresh; a
 * press on a cell moves the current room, saves and refreshes as well. The component keeps no copy
 * of the maze: each step asks KOTRIL_DungeonMap for its instance again, so a replaced maze is
 * picked up without further work.
 */
#include "dungeon/test_dungeon_map.h"

#include "core/model/game_data.h"
#include "core/scene_parts.h"
#include "dungeon/dungeon_radar.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "server/dungeon_game_data_loader.h"

namespace {

constexpr int kGrid = 10;
constexpr float kMapScale = 2.4f;
constexpr float kCell = 0.3f;  // a minimap cell's side before the scale

// Describes one opponent in a line, for example "totem water, strength 5, beaten" for a beaten
// totem of type 3. The totem flag wins over the look, and a totem type outside 0 to 6 is printed
// as its number instead of indexing the names.
std::string Opponent(const KOTRIL_DungeonMapNodeAvatar& a) {
    static const char* families[] = {"none", "land", "amphibia", "water", "flying", "insects", "prehistoric"};
    std::string what = "plain";
    if (a._isTotem)
        what = std::string("totem ") + (a._totemType >= 0 && a._totemType < 7 ? families[a._totemType]
                                                                              : std::to_string(a._totemType));
    else if (a._dungeonGfxID >= 0)
        what = "look " + std::to_string(a._dungeonGfxID);
    return what + ", strength " + std::to_string(a._forza) + (a._defeat ? ", beaten" : "");
}

}  // namespace

void KOTRIL_TestDungeonMap::Register() {
    SceneManager::Register(kSceneName, [] { Build(); });
}

KOTRIL_TestDungeonMap* KOTRIL_TestDungeonMap::Build() {
    // Started by name there is no hall behind it: the content comes from its own kept object.
    if (!KOTRIL_DungeonGameData::GetInstance()) {
        KOTRIL_DungeonGameDataLoader::Install();
        GameObject::Create("DungeonGameData")->AddComponent<KOTRIL_DungeonGameData>();
    }
    ScenePart::MainCamera();
    auto* root = GameObject::Create(kSceneName);
    auto* test = root->AddComponent<KOTRIL_TestDungeonMap>();

    auto* miniMap = GameObject::Create("MiniMap", root);
    miniMap->transform.SetLocalPosition({-3.2f, 0.6f, 0});
    miniMap->transform.SetLocalScale({kMapScale, kMapScale, 1});
    KOTRIL_DungeonRadar::Build(miniMap);
    // The cell callbacks hold this reference and test it on each press, so a press after the
    // component is gone does nothing.
    Ref<KOTRIL_TestDungeonMap> self(test);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            // The radar has to be built first, as its nodes are looked up by name, such as
            // "Nodes/Cell3_7" for column 3 of row 7. A cell that is not found gets no collider and
            // cannot be pressed.
            GameObject* cell = miniMap->Find("Nodes/Cell" + std::to_string(x) + "_" + std::to_string(y));
            if (!cell) continue;
            cell->AddComponent<BoxCollider>()->size = {kCell, kCell, 0};
            cell->AddComponent<TouchItem>()->OnClick.Add(cell, test, [self, x, y] {
                if (self) self->OnCellPressed(x, y);
            });
        }

    ScenePart::Button(root, "ButtonNew", {3.0f, 4.0f, 0}, "New")
        ->OnClick.Add(test, &KOTRIL_TestDungeonMap::New);
    ScenePart::Button(root, "ButtonCreate", {5.6f, 4.0f, 0}, "Create")
        ->OnClick.Add(test, &KOTRIL_TestDungeonMap::Create);
    test->_info = Ref<TextMesh>(ScenePart::Label(root, "Info", {4.3f, 0.4f, 0}, 0.22f, "", 10));
    auto* spots = GameObject::Create("Spots", root);
    // The labels run downwards in steps of 0.3, from y -3.3 for spot 0 to -4.8 for spot 5.
    for (int i = 0; i < kSpots; ++i)
        test->_spots.emplace_back(ScenePart::Label(spots, "Spot" + std::to_string(i),
                                                   {-3.2f, -3.3f - 0.3f * static_cast<float>(i), 0}, 0.2f, "",
                                                   10));
    return test;
}

void KOTRIL_TestDungeonMap::Start() {
    StartRoutine(__start(Ref<KOTRIL_TestDungeonMap>(this)));
}

// Waits frame by frame until the dungeon content reports it is loaded, since the first maze is
// made from it. The routine is static and takes a reference because the component may be destroyed
// during the wait; the reference is tested before use.
Routine KOTRIL_TestDungeonMap::__start(Ref<KOTRIL_TestDungeonMap> self) {
    while (!KOTRIL_DungeonGameData::Done) co_await EndOfFrame();
    if (self) self->Create();
}

void KOTRIL_TestDungeonMap::New() {
    Make(true);
}

void KOTRIL_TestDungeonMap::Create() {
    Make(false);
}

void KOTRIL_TestDungeonMap::Make(bool forceCreateNew) {
    // The player's records, as the board keeps them (and clears this one when it starts).
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    // The tag is the local player's id in decimal, or "32" when there is no game data. It is set
    // before the maze call, which may read or write the record.
    Util_File::UseTag(game ? std::to_string(game->IdPlayerLocal()) : "32");
    KOTRIL_DungeonMap::CreateOrRebuild(kMazeName, _cards, kRooms, kGrid, kGrid, forceCreateNew);
    Refresh();
}

bool KOTRIL_TestDungeonMap::OnCellPressed(int x, int y) {
    KOTRIL_DungeonMap* map = KOTRIL_DungeonMap::GetInstance();
    KOTRIL_DungeonMapNode* here = map ? map->GetCurrentRoom() : nullptr;
    // No maze, no current room and a grid position without a room all refuse the press without a
    // log line.
    if (!here || !map->GetRoom(x, y)) return false;
    bool door = false;
    // Door entries may be null. A door counts by the coordinates of the room it leads to, so being
    // next to the current room on the grid is not enough.
    for (const auto& d : here->_doors) door = door || (d && d->_x == x && d->_y == y);
    if (!door) {
        Log::Info("TestDungeonMap: no door from (" + std::to_string(here->_x) + ", " +
                  std::to_string(here->_y) + ") to (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        return false;
    }
    map->SetCurrentRoom(x, y);
    // Saving follows the move, so the record holds the new current room and whatever the first
    // visit added; the labels are then redrawn from the same state.
    map->Save();
    Refresh();
    return true;
}

void KOTRIL_TestDungeonMap::Refresh() {
    KOTRIL_DungeonMap* map = KOTRIL_DungeonMap::GetInstance();
    KOTRIL_DungeonMapNode* here = map ? map->GetCurrentRoom() : nullptr;
    if (_info) {
        std::string text = "no maze";
        if (map) {
            int rooms = 0, visited = 0, chests = 0;
            for (const auto& room : map->_data._rooms) {
                // The room list has null entries, so its size is not the number of rooms.
                if (!room) continue;
                ++rooms;
                visited += room->IsVisited() ? 1 : 0;
                chests += room->_bonus == KOTRIL_TypeBonus::kBonus ? 1 : 0;
            }
            // Without a current room the position reads (-1, -1), and a maze without game data
            // reads "no kind".
            text = (map->DungeonGameData() ? map->DungeonGameData()->Name() : std::string("no kind")) +
                   "\nrooms " + std::to_string(rooms) + ", visited " + std::to_string(visited) + ", chests " +
                   std::to_string(chests) + "\nroom (" + std::to_string(here ? here->_x : -1) + ", " +
                   std::to_string(here ? here->_y : -1) + ")\n" + map->ToString();
        }
        _info->SetText(text);
    }
    for (std::size_t i = 0; i < _spots.size(); ++i) {
        if (!_spots[i]) continue;
        // Spots beyond the room's opponents are set to empty text, which wipes those of the
        // previous room. Opponents beyond the last spot are not shown.
        const bool shown = here && i < here->_avatars.size() && here->_avatars[i];
        _spots[i]->SetText(shown ? Opponent(*here->_avatars[i]) : "");
    }
}
