#pragma once
// The deck screen's controller, as far as the card views need it: the one alive in the scene, whether
// a message box is up, and the destroy button under question.
#include "platform/engine/component.h"

class KOTRIL_DeckController : public Component {
public:
    static Ref<KOTRIL_DeckController> Instance() { return _instance; }

    // The destroy button of the card whose destruction is under way.
    Ref<GameObject> destroyButton;

    bool IsMessagebox() const { return _isMessagebox; }
    void SetMessagebox(bool shown) { _isMessagebox = shown; }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline Ref<KOTRIL_DeckController> _instance;
    bool _isMessagebox = false;
};
