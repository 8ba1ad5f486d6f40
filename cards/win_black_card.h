#pragma once
// The black-card prize: a popup kept inactive in the hall and dungeon scenes. Opened, it shows its
// caption, asks the server for the prize card, adds it to the player's deck, shows it face down under a
// spotlight, turns it face up with a pulse, and closes itself 7 s after opening.
#include <memory>
#include <string>

#include "core/records/card_properties.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_CardBlackEntity;
class TextMesh;

class KOTRIL_WinBlackCard : public Component {
public:
    enum class State { kWaiting = 0, kTurnCard = 1, kDone = 2 };

    // The prize without a server: a Double black card.
    static constexpr const char* kOfflinePrize =
        "665713@B@30103@bkdb@none@none@0@0@0@0.000@0.000@0.000@0@0@0.0@0@0@1";

    Template _templateCardSource;
    Ref<TextMesh> _text, _textShadow;
    Template _spot;
    CallbackList _finishedEvent;  // the opener replaces it with its own before opening
    std::string _forceLayer;
    Ref<KOTRIL_CardBlackEntity> _currentBlackCard;
    Ref<GameObject> _templateCard;
    std::shared_ptr<KOTRIL_CardProperties> _properties = std::make_shared<KOTRIL_CardProperties>();

    // The popup object with its child "Card", its captions and templates, inactive.
    static KOTRIL_WinBlackCard* Build(GameObject* parent);

    void Text(const std::string& value);
    bool IsDone() const { return _state == State::kDone; }
    State GetState() const { return _state; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void HandleGetBlackCard(std::string args);

private:
    void ShowPrize(const std::string& line);
    void CloseCard();
    Routine __give();
    Routine __show();

    State _state = State::kWaiting;
    // Only the answer to this popup's own request is its prize.
    bool _pending = false;
};
