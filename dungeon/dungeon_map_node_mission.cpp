#include "dungeon/dungeon_map_node_mission.h"

#include "platform/engine/game_object.h"

void KOTRIL_DungeonMapNodeMission::OnEnable() {
    if (GameObject* label = GetGameObject()->Find("Sprite/Label"))
        _label = Ref<TextMesh>(label->GetComponent<TextMesh>());
}

void KOTRIL_DungeonMapNodeMission::Text(const std::string& text) {
    if (!_label) OnEnable();
    if (_label) _label->text = text;
}

void KOTRIL_DungeonMapNodeMission::Used(bool used) {
    for (GameObject* child : GetGameObject()->Children()) {
        if (child->Name() != "Sprite") continue;
        for (GameObject* mark : child->Children()) {
            if (mark->Name() != "Used") continue;
            mark->SetActive(used);
            return;
        }
    }
}

void KOTRIL_DungeonMapNodeMission::OnPressed() {
    OnPressedButton.Raise(this);
}
