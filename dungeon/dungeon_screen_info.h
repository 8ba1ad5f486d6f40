#pragma once
// The maze's mission progress: objects still to find, or the room's opponents left and beaten; the goal line
// below it, whose icon turns to "Mission_Step" once the goal is met. Refreshed every second while enabled.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

class Sprite;
class TextMesh;

class KOTRIL_DungeonScreenInfo : public Component {
public:
    static constexpr const char* kStepDone = "Mission_Step";

    Ref<TextMesh> _text;   // the progress line: this object's own text
    Ref<TextMesh> _text2;  // the goal line
    Ref<Sprite> sprite;    // the icon on the goal line's parent

    // A progress line with its goal line and icon under parent.
    static KOTRIL_DungeonScreenInfo* Build(GameObject* parent);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Check();

private:
    void GoalMet() const;
};
