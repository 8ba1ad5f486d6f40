#pragma once
// The maze scene "DungeonGame": the game camera with the room, the screen camera with the controls, the
// maze controller with its templates, and the room views of every picture name of the dungeon kinds.
//
// Paths: "GameCamera" (drag-pan, saved position, blur), "Room/<room view>" with "DoorLeft" ... "DoorDown"
// ("IconDoorOpenClose/Close", ".../Open") and "Locator0" ... "Locator6" (figures "Avatar<n>" and the chest
// "Forziere" stand in them), "UI/ButtonExit", "UI/ButtonInfo", "UI/ButtonShop", "UI/Title", "UI/Boxes",
// "UI/Tutorials", "UI/Popups", "UI/MiniMap" (the minimap's place), "UI/ScreenInfo" (the progress text's
// place), "UI/BlackCardCounter", "UI/LoadingClose" and the closing overlays "UI/LoadingToDungeonMenu",
// "UI/LoadingToGame", "UI/LoadingToNextRoom", "UI/LoadingToBazar".
#include "dungeon/dungeon_cameras.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_DungeonMain;

namespace DungeonGameScene {
// The layer the game camera draws: the room and what stands in it.
constexpr int kRoomLayer = DungeonCameras::kBehindLayer;
// Locators in every room view: enough for the most opponents a kind puts in a room, one more, and the chest.
constexpr int kLocators = 7;

KOTRIL_DungeonMain* Build();
// The room view of a picture: background, four hidden doors and the locators.
Template RoomView(const std::string& picture);
// Fills the room views of the kept dungeon content.
void InstallRoomViews();
void Register();
}  // namespace DungeonGameScene
