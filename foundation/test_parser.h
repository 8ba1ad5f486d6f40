#pragma once
// Developer scene: runs the number parser over dot and comma forms.
#include "platform/engine/component.h"

class TestParser : public Component {
public:
    void Start() override;
};
