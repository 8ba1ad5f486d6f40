#pragma once
// The shop scene "Bazar": the frame with its back button and closing doors, the list controller with its
// rows, filter buttons, boxes, tutorial and loading overlay, the coin balance, the coin counter and the pack
// opening.
#include "platform/engine/scene_manager.h"

class KOTRIL_BazarController;
class KOTRIL_CardEntity;
class KOTRIL_CardProperties;

namespace BazarScene {
// Builds the whole screen; the pack opening counts as a dungeon prize when the shop was opened from it.
KOTRIL_BazarController* Build();
// The offer row: "BazarInfo" with "Discount", "New", "SkinPrice/Text", "ButtonBuy" and "ButtonInfo".
Template Row();
// The purchase question's view for a card of the record's family (the others put away); null without one.
KOTRIL_CardEntity* QuestionCard(GameObject* box, const KOTRIL_CardProperties& record);
// Registers "Bazar".
void Register();
}  // namespace BazarScene
