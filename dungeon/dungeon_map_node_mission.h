#pragma once
// A mission's node on the board: the name label under "Sprite/Label", the used mark "Sprite/Used" and
// the pressable "Sprite/Button". The template sets the type it stands for. With it, the node's shadow,
// which shrinks as the bouncing sprite rises, and the used mark's own bounce.
#include <string>

#include "dungeon/model/dungeon_mission_type.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/toolkit/text_mesh.h"

class Sprite;

class KOTRIL_DungeonMapNodeMission : public Component {
public:
    Event<KOTRIL_DungeonMapNodeMission*> OnPressedButton;

    void OnEnable() override;
    void Text(const std::string& text);
    // Shows or hides the first "Used" under the child "Sprite".
    void Used(bool used);
    void OnPressed();
    // The sprite's endless bounce: 0.1 up over 1.6 s, down over 3.2 s.
    void VerticalBounce();

    DungeonMissionType _type = DungeonMissionType::kEasy;
    DungeonMissionMode _mode = DungeonMissionMode::kKillThemAll;
    Ref<TextMesh> _label;
    Ref<GameObject> _used;
};

// Scales its object by how high `_reference` stands: full size on the ground, nothing from 0.1 up.
class KOTRIL_DungeonMapNodeMissionShadow : public Component {
public:
    static constexpr float kHeight = 0.1f;
    Ref<GameObject> _reference;
    Ref<Sprite> _sprite;

    void OnEnable() override;
    void Update() override;
};

// The used mark bobs 0.05 up and down, 3 s each way.
class KOTRIL_DungeonMapNodeIconUsed : public Component {
public:
    void Start() override;
};
