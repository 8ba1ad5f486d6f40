#pragma once
// Developer scene: writes a small record file and reads it back on the log.
#include "platform/engine/component.h"

class KOTRIL_TestFile : public Component {
public:
    void Start() override;
};
