#pragma once
// A mission's node on the board: the name label under "Sprite/Label", the used mark "Sprite/Used" and
// the pressable "Sprite/Button". The template sets the type it stands for.
#include <string>

#include "dungeon/dungeon_mission_type.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/toolkit/text_mesh.h"

class KOTRIL_DungeonMapNodeMission : public Component {
public:
    Event<KOTRIL_DungeonMapNodeMission*> OnPressedButton;

    void OnEnable() override;
    void Text(const std::string& text);
    // Shows or hides the first "Used" under the child "Sprite".
    void Used(bool used);
    void OnPressed();

    DungeonMissionType _type = DungeonMissionType::kEasy;
    DungeonMissionMode _mode = DungeonMissionMode::kKillThemAll;
    Ref<TextMesh> _label;
};
