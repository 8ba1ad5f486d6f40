#pragma once
// A message box whose OK button ("Content/buttonOK") is hidden offline.
#include "platform/engine/component.h"

class KOTRIL_OperatorMessageBoxCrystal : public Component {
protected:
    void Start() override;
};
