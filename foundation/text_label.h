#pragma once
// Fills the object's text mesh from the text table by number when it starts, without waiting: a
// label that starts before the table is parsed shows "No text n." and its code.
#include "platform/engine/component.h"

class Util_TextLabel : public Component {
public:
    int _textCode = 0;
    bool _useColor = false;

protected:
    void Start() override;
};
