#pragma once
// The two deck scenes: "MainMenuDeckManagement" (the collection) and "MainMenuDeck" (the choice of
// match cards), and the developer scene "TestDeck".
class GameObject;
class KOTRIL_DeckController;
class KOTRIL_MainMenuDeck;

namespace DeckScene {
// Builds the whole screen; the controller serves the collection when deckManagement is true.
KOTRIL_DeckController* Build(bool deckManagement);
// The frame under root: back, shop and play buttons, the seven closing transitions bound to their
// handlers and the box, match-created and tutorial templates. The controller may be none.
KOTRIL_MainMenuDeck* BuildFrame(GameObject* root, KOTRIL_DeckController* controller);
// Registers the two deck scenes and "TestDeck".
void Register();
}  // namespace DeckScene
