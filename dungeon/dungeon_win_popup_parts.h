#pragma once
// Pieces the dungeon's prize pop-up templates share: the caption with its shadow, a text node and the
// intro that hands over to the pop-up.
#include "platform/engine/ref.h"

class GameObject;
class TextMesh;

namespace DungeonWinPopupParts {

void Captions(GameObject* root, Ref<TextMesh>& text, Ref<TextMesh>& shadow);
// A child node with one line of text `number`, shown or hidden.
GameObject* Node(GameObject* root, const char* name, int number, bool shown);
// A one-second intro whose end calls the pop-up's OnIntroFinished.
void Intro(GameObject* root);

}  // namespace DungeonWinPopupParts
