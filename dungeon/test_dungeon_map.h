#pragma once
// "TestDungeonMap": the makers' developer scene for mazes, outside the game's flow. It grows mazes of 15
// rooms under the record name "TestDungeon" and walks them by presses on the minimap's cells: a press on
// a room the current one has a door to moves there (its first visit makes its opponents). "New" grows
// a fresh maze, "Create" reads the stored one (or grows one when none is stored). The info label shows
// the maze, the spots below it the current room's opponents.
//
// Paths: "TestDungeonMap/MiniMap/Nodes/Cell<x>_<y>", "TestDungeonMap/ButtonNew",
// "TestDungeonMap/ButtonCreate", "TestDungeonMap/Info", "TestDungeonMap/Spots/Spot<n>".
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

class TextMesh;

class KOTRIL_TestDungeonMap : public Component {
public:
    static constexpr const char* kSceneName = "TestDungeonMap";
    static constexpr const char* kMazeName = "TestDungeon";
    static constexpr int kRooms = 15;
    static constexpr int kSpots = 6;

    Ref<TextMesh> _info;
    std::vector<Ref<TextMesh>> _spots;
    std::string _cards;  // the card list handed to the maze

    static void Register();
    // The scene: camera, minimap with pressable cells, the two buttons, the info label and the spots.
    static KOTRIL_TestDungeonMap* Build();

    // A new maze, grown whatever is stored.
    void New();
    // The stored maze, or a new one when none is stored or the record does not read.
    void Create();
    // Moves to the room at (x, y) when a door of the current room leads there; false otherwise.
    bool OnCellPressed(int x, int y);
    // The info label and the opponents' spots, from the maze as it stands.
    void Refresh();

protected:
    void Start() override;

private:
    static Routine __start(Ref<KOTRIL_TestDungeonMap> self);
    void Make(bool forceCreateNew);
};
