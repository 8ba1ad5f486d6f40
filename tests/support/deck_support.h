#pragma once
// The deck screen's choice as a player makes it: a list card scrolled into view, then carried to a slot.
#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"

namespace DeckSupport {

// The open deck screen's list card of that id, scrolled into view and built; null when it is not listed.
GameObject* ShownCard(HeadlessDriver& driver, int id);

// Lifts the list card straight up out of the list, then carries it to the slot; false when the card
// is not listed.
bool DragToSlot(HeadlessDriver& driver, int id, GameObject* slot);

// The first five animals of the player's deck carried into the five animal slots; false when a card
// does not reach its slot.
bool ChooseFiveAnimals(HeadlessDriver& driver);

}  // namespace DeckSupport
