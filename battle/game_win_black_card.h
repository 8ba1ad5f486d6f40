#pragma once
// The black-card prize popup of the match: the special-card popup's scheme with a black card and longer
// waits. Without server access or global state it asks nothing and shows nothing.
#include <memory>
#include <string>

#include "core/records/card_properties.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_GameWinBlackCard : public Component {
public:
    enum class State { kWaiting = 0, kTurnCard = 1, kDone = 2 };

    Template _templatesCard;
    Ref<GameObject> _templateCard;
    Ref<GameObject> _blackCard;  // not used
    bool _test = false;          // not used
    std::shared_ptr<KOTRIL_CardProperties> _properties = std::make_shared<KOTRIL_CardProperties>();

    // The popup: a dimmed panel and the child "Card"; its card template is a black card at half size.
    static Template Popup();

    bool IsDone() const { return _state == State::kDone; }
    State GetState() const { return _state; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void HandleServer_OnGameGetBlackCard(std::string args);
    void HandleServer_OnGameGetBlackCardError(std::string error);

private:
    Routine __reveal();

    State _state = State::kWaiting;
    bool _pending = false;
};
