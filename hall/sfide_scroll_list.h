#pragma once
// The challenge list of the hall. Only its class-level exit event lives here so far; nothing raises it.
#include "platform/engine/event.h"

class KOTRIL_SfideScrollList {
public:
    using DelegateButtonExit = void();
    static inline ClassEvent<> OnExitForm;
};
