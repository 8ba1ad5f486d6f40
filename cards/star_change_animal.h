#pragma once
// The star effect under a card's picture while it changes to a new growth stage: about ten star
// particles a second until it is faded out.
#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_StarChangeAnimal : public Component {
public:
    Template _particleStar;
    float _timer = 0;
    int _priority = 1;

    // The effect draws at priority, its particles one below.
    void SetPriority(int priority);
    // Fades the effect and its particles out over 0.5 s, then destroys the effect.
    void Hide();

    void Update() override;
};
