#pragma once
// Where the dungeon's ambient effects go in the scenes: fog puffs and dragonflies in a maze room, fog banks
// and the zoom on the mission board, the blink on a figure's totems.
class CallbackList;
class GameObject;

namespace DungeonAmbient {

// Fog puffs and dragonflies under parent, on the layer the room's camera draws.
void BuildRoom(GameObject* parent, int layer);
// Fog banks over the map, and the map zoomed in until `start` (the opening's end) lets the blur's fade
// bring it to its own size.
void BuildBoard(GameObject* map, GameObject* camera, CallbackList& start);
// Every totem picture of a figure blinks while it is shown.
void BlinkTotems(GameObject* figure);

}  // namespace DungeonAmbient
