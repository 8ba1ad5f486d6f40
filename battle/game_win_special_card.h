#pragma once
// The special-card prize at the end of a match: asks the server for the card, shows it face down under
// the child "Card", turns it face up with a pulse and then reports that it is done. The server (or,
// offline, the server access) has already put the card in the collection; the popup only shows it.
#include <memory>
#include <string>

#include "core/records/card_properties.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_CardSpecialEntity;

class KOTRIL_GameWinSpecialCard : public Component {
public:
    enum class State { kWaiting = 0, kTurnCard = 1, kDone = 2 };

    // The prize shown when there is no server access or no global state.
    static constexpr const char* kFixedPrize =
        "@0@S@2026@p5@none@special_preistorici@5@5@0@0.0@0.0@0.0@0@0@0.0@0@0@0@1.18";

    Template _templatesCard;
    Ref<GameObject> _templateCard;
    Ref<GameObject> _specialCard;  // not used
    std::shared_ptr<KOTRIL_CardProperties> _properties = std::make_shared<KOTRIL_CardProperties>();

    // The popup: a dimmed panel and the child "Card"; its card template is a special card at half size.
    static Template Popup();

    bool IsDone() const { return _state == State::kDone; }
    State GetState() const { return _state; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void HandleServer_OnGameGetSpecialCard(std::string args);
    void HandleServer_OnGameGetSpecialCardError(std::string error);

private:
    Routine __reveal();

    State _state = State::kWaiting;
    // One prize per request: a later event (another screen's answer, a repeat) is not this popup's.
    bool _pending = false;
};
