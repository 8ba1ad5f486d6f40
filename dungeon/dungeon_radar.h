#pragma once
// The minimap's toggle: one control shows the cells, the other hides them.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

class KOTRIL_DungeonRadar : public Component {
public:
    Ref<GameObject> _buttonClosed;  // shown while the minimap is hidden
    Ref<GameObject> _buttonOpened;  // shown while the minimap is shown
    Ref<GameObject> _nodes;         // parent of every cell

    // The maze grid's cells (10 x 10, row 0 on top) and the two controls under parent, the minimap shown.
    static KOTRIL_DungeonRadar* Build(GameObject* parent);

    // Hides the minimap.
    void PressedOpened();
    // Shows the minimap; the cells start their refresh (and blink) again.
    void PressedClosed();
};
