#pragma once
// Templates of the hall's challenges form and of its five list rows. Items are named so that tests and
// the hall reach them by path: "ChallengeForm/Tabs/InCorso", "ChallengeForm/List/Content/Anchor",
// a row's "Skin/Button", "Skin/ButtonDisable", "Skin/User1" ...
#include "platform/engine/scene_manager.h"

class GameObject;

namespace HallLists {
Template ChallengeForm();
Template RowPlayer();
Template RowMatchCombat();
Template RowMatchPending();
Template RowMatchAccept();
Template RowMatchClosed();
// Gives the hall controller on `root` the form and row templates (the question box is the account side's).
void BuildTemplates(GameObject* root);
}  // namespace HallLists
