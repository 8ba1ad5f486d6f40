#pragma once
// The pop-up that shows a found object for three seconds, then raises its finished event (when one is
// set) and removes itself.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"
#include "platform/toolkit/sprite.h"

class KOTRIL_DungeonMissionObject : public Component {
public:
    struct ObjectGfx {
        std::vector<std::string> _files;  // picture names of one family
    };

    // The pop-up: its child "Object/Object" carries the picture; the families' pictures are the built-in
    // ones.
    static Template PopupTemplate();

    // Shows picture `index` of family `type`, or a random one of the family when the index is negative.
    // An index outside the family's list shows a random picture, an unknown family none, with a warning.
    void Load(int type, int index);
    void Start() override;

    std::vector<ObjectGfx> _objectGfx;
    Ref<Sprite> _sprite;
    std::unique_ptr<CallbackList> _finishedEvent;  // the maze scene creates it before the pop-up starts

private:
    static Routine __close(Ref<KOTRIL_DungeonMissionObject> self);
};
