#pragma once
// The small wait label shown while a request runs: the wait text with zero to three dots, a 3 s cycle.
#include <string>

#include "platform/engine/component.h"

class TextMesh;

class KOTRIL_Attendere : public Component {
public:
    Ref<TextMesh> _text;
    std::string Message = "Attendere";

protected:
    void Start() override;

private:
    static Routine Tick(Ref<KOTRIL_Attendere> self);
    int _index = 0;
};
