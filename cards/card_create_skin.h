#pragma once
// Gives a card object its face: a "skin" child made from a template while the object is enabled.
#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_CardCreateSkin : public Component {
public:
    Template _templateSkin;
    Ref<GameObject> _skin;
    Ref<GameObject> _prevParent;

    void OnEnable() override;
    void OnDisable() override;
};
