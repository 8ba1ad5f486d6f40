#pragma once
// The practice-or-play chooser: its two buttons raise the choice the hall listens to. The hall opens it
// nowhere: its play path goes straight on.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class KOTRIL_MainMenuPraticaAndGioca : public Component {
public:
    using DelegatePratica = Event<>;
    using DelegateGioca = Event<>;
    DelegateGioca OnGioca;
    DelegatePratica OnPratica;

    void OnPressPratica() { OnPratica.Raise(); }
    void OnPressGioca() { OnGioca.Raise(); }
};
