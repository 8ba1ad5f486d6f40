#pragma once
// The edition switch: a kept object whose scene setting selects the Italian edition. Callers ask
// IsItalian every time and never keep the answer.
#include "platform/engine/component.h"

class KOTRIL_ITALIAN : public Component {
public:
    // False when no edition object exists.
    static bool IsItalian() { return _instance && _instance->_isItalian; }
    static Ref<KOTRIL_ITALIAN> Instance() { return _instance; }

    bool _isItalian = false;

protected:
    // The newest instance wins; none is destroyed.
    void Awake() override;

private:
    static inline Ref<KOTRIL_ITALIAN> _instance;
};
