#pragma once
// The common scheme of the match's prize popups: ask the server for the card, show it face down under the
// child "Card", turn it face up with a pulse and then report that it is done. Each popup supplies its card
// view, its request and its waits.
#include <functional>
#include <memory>
#include <string>

#include "core/records/card_properties.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_CardEntity;
class KOTRIL_GameData;
class KOTRIL_ServerControl;

class KOTRIL_GameWinPrizeCard : public Component {
public:
    enum class State { kWaiting = 0, kTurnCard = 1, kDone = 2 };

    Template _templatesCard;
    Ref<GameObject> _templateCard;
    std::shared_ptr<KOTRIL_CardProperties> _properties = std::make_shared<KOTRIL_CardProperties>();

    bool IsDone() const { return _state == State::kDone; }
    State GetState() const { return _state; }

    void Start() override;

protected:
    struct Scheme {
        const char* what;        // "Black card prize", for the log
        float wait;              // seconds face down, then again face up
        const char* fixedPrize;  // shown without server access or global state; null shows nothing
    };

    explicit KOTRIL_GameWinPrizeCard(Scheme scheme) : _scheme(scheme) {}

    // The popup: a dimmed panel and the child "Card"; its card template is `card` at half size.
    template <typename Popup>
    static Template BuildPopup(const char* name, Template card) {
        return Template(name, [name, card](GameObject* parent) {
            GameObject* popup = BuildPanel(name, parent);
            popup->AddComponent<Popup>()->_templatesCard = HalfSize(std::string(name) + "Source", card);
            return popup;
        });
    }

    virtual void Ask(KOTRIL_ServerControl* server, int idPlayer) = 0;
    // The card view of a card made from the template, if it has one.
    virtual KOTRIL_CardEntity* View(GameObject* card) const = 0;
    // The line shown without server access or global state; empty shows nothing.
    virtual std::string OfflinePrize() const { return _scheme.fixedPrize ? _scheme.fixedPrize : ""; }

    // Asks the server for one prize, or shows the offline one.
    void Request();
    // Takes the one answer the popup waits for; false for an answer nobody asked for here.
    bool Claim();
    // The popup now waits for one answer.
    void Expect() { _pending = true; }
    // Shows the answer's card line from the popup's card template.
    virtual void Prize(const std::string& args);
    void PrizeError(const std::string& error);
    // Shows the card of `record` from `source` under "Card", face down, and starts its reveal. The view's
    // build ends later and resets its drawing order and values: `priority` and `dress` are applied again
    // then.
    GameObject* ShowCard(const Template& source, std::shared_ptr<KOTRIL_CardProperties> record,
                         int priority = 100, std::function<void(KOTRIL_CardEntity&)> dress = {});

    static GameObject* BuildPanel(const char* name, GameObject* parent);
    static Template HalfSize(std::string name, Template card);

private:
    static Routine __reveal(Ref<KOTRIL_GameWinPrizeCard> self, Ref<GameObject> card);

    Scheme _scheme;
    State _state = State::kWaiting;
    // One prize per request: a later event (another screen's answer, a repeat) is not this popup's.
    bool _pending = false;
};
