#pragma once
// The daily streak dialog (stand-in: it shows a panel and hides itself after a tap).
#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_RewardFidelity : public Component {
public:
    static Template DialogTemplate();
    void Update() override;
};
