#pragma once
// The match-created message: says that the challenge has been sent and raises OnOK when its button is
// pressed. It does not close itself: whoever made it destroys it.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class TextMesh;

class KOTRIL_MessagePartitaCreata : public Component {
public:
    using DelegatePressedOk = Event<>;
    DelegatePressedOk OnOK;

    Ref<TextMesh> _text;

    // The OK button.
    void OnPressedOn();

    // A plain message with an OK button ("MessagePartitaCreata/OK").
    static Template DefaultTemplate();

protected:
    void Awake() override;
};
