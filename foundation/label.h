#pragma once
// Fills the object's text mesh from the text table by number once the table has been parsed.
#include "platform/engine/component.h"

class TextMesh;

class Util_Label : public Component {
public:
    int _textCode = 0;
    bool _useColor = false;

protected:
    void Start() override;

private:
    static Routine Fill(Ref<Util_Label> self);
};
