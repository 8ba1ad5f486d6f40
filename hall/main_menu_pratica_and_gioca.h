#pragma once
// The practice-or-play panel (stand-in: only the two choices the hall listens to). Nothing in the hall
// opens it yet.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class KOTRIL_MainMenuPraticaAndGioca : public Component {
public:
    using DelegateChoice = Event<>;
    DelegateChoice OnGioca;
    DelegateChoice OnPratica;
};
