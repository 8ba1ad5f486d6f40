#pragma once
// The opening of a bought card pack: obtains the pack's cards (the server's pack script online, a draw
// from the built-in card lists offline) and reveals them one at a time, face down first, then turned face
// up, before it raises its finished event and removes itself. While enabled it also shows the special and
// animal cards the server hub announces, and knows the experience cards.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/card_properties.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class TextMesh;
class KOTRIL_CardEntity;

class KOTRIL_BazarBuyCards : public Component {
public:
    using CardRef = std::shared_ptr<KOTRIL_CardProperties>;
    // The cards of a pack: one slot per card, empty slots for cards that did not come; none on a failure.
    using Cards = std::optional<std::vector<CardRef>>;
    using CardsCallback = std::function<void(Cards)>;

    enum class State { kWaiting = 0, kTurnCard = 1, kDone = 2 };
    // Template indices.
    enum BazarExpCards : int {
        kSpecial = 0,
        kExpM_250 = 1,
        kExpM_500 = 2,
        kExpM_1000 = 3,
        kExpF_250 = 4,
        kExpF_500 = 5,
        kExpF_1000 = 6,
        kExpM_5000 = 7,
        kExpF_5000 = 8,
        kExpM_1500 = 9,
        kExpF_1500 = 10,
        kAnimal = 11,
        kBlack = 12,
    };

    std::vector<Template> _templates;  // the card views, by BazarExpCards
    Ref<TextMesh> _text, _textShadow;
    CallbackList _startEvent;
    CallbackList _finishedEvent;
    CallbackList _acceptTransaction;
    bool _isDungeon = true;
    Ref<KOTRIL_CardEntity> _currentSpecialCard, _currentBlackCard, _currentCard;
    Ref<GameObject> _templateCard;
    CardRef _properties = std::make_shared<KOTRIL_CardProperties>();
    int _count = 0;
    State _state = State::kWaiting;
    CardRef _cardsToRelease;
    // The shop's purchase of the pack online (its purchase record entry, -1 for none): its cards are asked
    // for through the purchase keeper, which gives the price back when they never come.
    int _purchase = -1;
    // Offline, the cards the purchase drew and stored with its price; revealed in place of a new draw.
    Cards _drawn;

    void Text(const std::string& text);
    bool IsDone() const { return _state == State::kDone; }
    // The cards shown so far, for tests.
    int Revealed() const { return _revealed; }

    void OnIntroFinished();
    Routine __getBuyedCards(CardRef pack);
    Routine __executeBuyCard(std::string type, int count, CardsCallback callback);
    Routine __statesGame(Ref<GameObject> view);
    // The view's parts take their drawing order when its build ends: the reveal's order goes on then.
    Routine __keepPriority(Ref<GameObject> card);

    void HandleServer_OnGameGetSpecialCard(std::string args);
    void HandleServer_OnGameGetAnimalCard(std::string args);
    void HandleServer_OnGameGetBlackCard(std::string args);
    void SetAnimalCard(GameObject* card);
    void SetBlackCard(GameObject* card);
    void SetSpecialCard(GameObject* card);
    static void AddExpToMale(int exp);
    static void AddExpToFemale(int exp);

    // A pack holds 3 cards, or 5.
    static bool IsPackCount(int count) { return count == 3 || count == 5; }
    // The offline draw of a pack code ("ct", "lv", "ma", ...): each slot the values of a card from the
    // built-in lists, in the input form of Addcard, or none. Nothing is stored.
    static std::vector<std::vector<std::string>> PickOffline(const std::string& type, int count);
    // The draw with every card added to the stored and the in-memory deck.
    static std::vector<CardRef> DrawOffline(const std::string& type, int count);
    // The pack reply of the server: the slots, or none when the reply does not read, holds more cards or
    // the count is none a pack has.
    static Cards ReadPackReply(const std::string& text, int count);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    GameObject* Show(BazarExpCards kind, const std::string& line);
    void Place(GameObject* card, Ref<KOTRIL_CardEntity>& current);
    void DestroyViews();
    bool AnyViewInAction() const;
    int _revealed = 0;
    int _priority = 100;
};
