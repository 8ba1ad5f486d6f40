#pragma once
// The floating popup's template: the FX_Popup root, the number (a text mesh with a timeline whose "big"
// parameter enlarges it) and the number's shadow.
#include "platform/engine/scene_manager.h"

class FX_PopupTemplates {
public:
    static Template Popup();
};
