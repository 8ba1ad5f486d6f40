#pragma once
// The controller of the two deck scenes: the collection ("MainMenuDeckManagement") and the choice of the
// match cards ("MainMenuDeck"). It lists the player's cards through a window of reused rows, filters and
// sorts them, holds the drag of cards into the match slots, shows its own modal boxes and sells cards.
//
// deck_controller.cpp: lifecycle, list window, new-card marks, tutorials, boxes, coin store.
// deck_controller_filters.cpp: the filters and their sorts.
// deck_controller_slots.cpp: the match slots and the card drag.
// deck_controller_sale.cpp: selling and destroying cards.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/list_screen.h"
#include "core/records/card_properties.h"
#include "deck/pieces/list_window.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_manager.h"
#include "platform/net/http.h"

class Camera;
class TextMesh;
class UIScrollableArea;
class KOTRIL_CardEntity;
class KOTRIL_Tutorial;

class KOTRIL_DeckController : public Component {
public:
    using CardRef = std::shared_ptr<KOTRIL_CardProperties>;

    enum class State { kIdle = 0, kMoveCard = 1, kMovingCard = 2 };

    enum Filter : int {
        kNone = -1,
        kAll = 0,
        kByAcqua = 1,
        kByAdult = 2,
        kByAnfibi = 3,
        kByBlacks = 4,
        kByEvoluted = 5,
        kByExp = 6,
        kByInsetti = 7,
        kByPet = 8,
        kByPreistorici = 9,
        kBySpecials = 10,
        kByTerrestri = 11,
        kByVolatili = 12,
    };

    // One card of the collection.
    struct ItemDef {
        bool _dontDestroyIt = false;
        bool _used = false;
        bool _new = false;
        CardRef _properties;
        std::string _name;
        Ref<GameObject> _card;
        int _index = -1;

        void CreateCard(bool deckManagement, bool enableFeeding, const Template& templateBlackCard,
                        const Template& templateAnimalCard, const Template& templateSpecialCard);
        void ReleaseCard();
    };

    // One match slot; tag, locator and button come from the scene.
    struct ItemForGame {
        CardRef _properties;
        std::string _tag;
        int _indexItem = 0;
        Ref<GameObject> _sourcecard;
        Ref<GameObject> _card;
        Ref<GameObject> _locator;
        Ref<GameObject> _button;

        bool IsFree() const { return !_card; }
    };

    // Scene settings, in declared order.
    bool _checkTutorial = false;
    bool _deckManagement = false;
    bool _test = false;
    Ref<UIScrollableArea> _scrollableArea;
    Template _templateItem;  // the row placeholder; the x extent of its LayoutItem bounds is the stride
    Template _templateBlackCard;
    Template _templateAnimalCard;
    Template _templateSpecialCard;
    Template _templateTutorial;
    std::string _debugTestCards;
    std::string _offlineCards;
    Ref<Camera> _camera;
    std::vector<ItemForGame> _locatorAnimals;
    std::vector<ItemForGame> _locatorSpecials;
    bool _enableFeeding = true;
    Template _templatesDialogMessageBox;
    Template _templatesDialogDoubleMessageBox;
    Ref<GameObject> _contents;
    Ref<GameObject> _loadingClosed;
    std::vector<Ref<GameObject>> _buttons;
    Template _templatesIAP;

    // State.
    std::vector<int> _newcards;
    float itemStride = 1;
    std::vector<ItemDef> _allItems;
    std::vector<int> _currentItems;
    std::vector<Ref<GameObject>> _cardUsed;
    // The rows: cachedContentItems, unusedContentItems, firstCachedItem, maxVisibleItems.
    ListWindow _window;
    Ref<GameObject> _currentCardSelected;
    Ref<GameObject> _currentCardCloned;
    Ref<KOTRIL_Tutorial> _tutorial;
    Ref<GameObject> _messageBox;
    // The touches an open box took from the list.
    ListScreen::BoxTouchLock _boxTouches;
    CardRef _cardToDestroy;
    std::vector<CardRef> _cardsToDelete;
    Ref<GameObject> destroyButton;
    State _state = State::kIdle;
    int _filter = kNone;
    Ref<TextMesh> kTextAll, kTextByAcqua, kTextByAdult, kTextByAnfibi, kTextByBlacks, kTextByEvoluted,
        kTextByExp, kTextByInsetti, kTextByPet, kTextByPreistorici, kTextBySpecials, kTextByTerrestri,
        kTextByVolatili;
    int _monayToAdd = 0;
    bool _touch = false;
    // The press held now has looked for its card: it keeps what it found until the finger lifts.
    bool _pressPicked = false;
    int _maxItemForDeck = 4;
    int _currentIndexScrollCards = 0;
    bool _busy = false;
    // A sale runs from the destroy press until its question, price request, dialog or box has closed;
    // further destroy presses are ignored meanwhile.
    bool _saleInProgress = false;

    static Ref<KOTRIL_DeckController> Instance() { return _instance; }

    bool IsMessagebox() const { return static_cast<bool>(_messageBox) || _isMessagebox; }
    // Marks a box as shown without one, for the card views' own tests.
    void SetMessagebox(bool shown) { _isMessagebox = shown; }

    // Reading tells whether the controller runs; writing switches it and the cards' touch colliders.
    using Component::Enabled;
    void Enabled(bool value);

    // Modal boxes.
    void ShowMessageBox(const std::string& caption, const std::string& text, int priority);
    void ShowMessageBox(int id, int priority, const std::string& caption);
    void Enable();
    void DisableFilterButtons();
    void EnableFilterButtons();
    void HandleMessageBox_OnOK();

    // Coin store.
    void OpenIAP();
    void IAP_ErrorPurchase(const std::string& message);
    void KOTRIL_Purchaser_OnClose();

    // The list.
    void UpdateListGraphics(bool refill);
    void CustomizeListObject(GameObject* contentRoot, int itemId);
    void ApplyNewIcon();
    void ScrollRight() {}
    void ScrollLeft() {}
    void UpdateDeckCards() {}

    // Tutorials and hints.
    void Handle_LoadingOpened();
    void HandleTutorial_OnTutorialFinished();
    void KOTRIL_CardEntity_OnFeedinInAction();

    // Filters (deck_controller_filters.cpp).
    void FilterByAll();
    void FilterByExp();
    void FilterByPet();
    void FilterByAdult();
    void FilterByEvoluted();
    void ShowBlackCards();
    void FilterBySpecials();
    void FilterByTerrestri();
    void FilterByAnfibii();
    void FilterByAcqua();
    void FilterByVolatili();
    void FilterByInsetti();
    void FilterByPreistorici();
    void FilterByAllForce();
    void FilterByExpForce();
    void FilterByPetForce();
    void FilterByAdultForce();
    void FilterByEvolutedForce();
    void ShowBlackCardsForce();
    void FilterBySpecialsForce();
    void FilterByTerrestriForce();
    void FilterByAnfibiiForce();
    void FilterByAcquaForce();
    void FilterByVolatiliForce();
    void FilterByInsettiForce();
    void FilterByPreistoriciForce();
    void FilterByBlacks();
    void FilterByBlacksForce();
    void HandleTutorial_OnTutorialBlackFinished();
    // The forced twin of the current filter, after the collection has changed.
    void RefilterForced();
    void Reset();
    bool __IsNew(const CardRef& properties) const;

    // Match slots and drag (deck_controller_slots.cpp).
    void HandleOnDisableScroll(Vector3 pt);
    ItemForGame* FindNearLocator(GameObject* card, std::vector<ItemForGame>& list);
    void MoveCardToLocator(GameObject* card, GameObject* locator, const std::string& tag);
    void RemoveCardAnimal1() { RemoveCardAnimalByIndex(0); }
    void RemoveCardAnimal2() { RemoveCardAnimalByIndex(1); }
    void RemoveCardAnimal3() { RemoveCardAnimalByIndex(2); }
    void RemoveCardAnimal4() { RemoveCardAnimalByIndex(3); }
    void RemoveCardAnimal5() { RemoveCardAnimalByIndex(4); }
    void RemoveCardSpecial1() { RemoveCardSpecialByIndex(0); }
    void RemoveCardSpecial2() { RemoveCardSpecialByIndex(1); }
    void RemoveCardSpecial3() { RemoveCardSpecialByIndex(2); }
    void RemoveCardSpecial4() { RemoveCardSpecialByIndex(3); }
    void RemoveCardAnimalByIndex(int index);
    void RemoveCardSpecialByIndex(int index);
    void SaveCardsIdSelected();
    void DumpCardsSelected() const;
    void RemoveSpecialCardsUsed();
    // The hand-over text of the slots: "@id" per filled slot, animal slots first.
    std::string CardsIdSelected() const;

    // Selling and destroying (deck_controller_sale.cpp).
    void HandleCard_OnDestroyCard(CardRef data);
    void HandleSpecialCard_OnDestroySpecialCard(CardRef data);
    void DestroyCard(CardRef data);
    void ShowMessageQuestion(int id, int priority);
    void ShowMessageQuestion(const std::string& caption, const std::string& text, int priority);
    void HandleSellMessageBox_OnOK();
    void HandleSellMessageBox_OnNO();
    void HandleDoubleMessageBox_OnOK();
    void HandleDoubleMessageBox_OnNO();
    void ChangeCardLayer(KOTRIL_CardEntity* card);
    void HandleSpecialCard_OnInfoSpecialCard(KOTRIL_CardProperties::AAcard_Type type);
    // The base price as the price request gives it: a decimal int, a negative one counting as 1.
    static std::optional<int> ParsePrice(const std::string& text);
    // The coin value of a card at a base price, by family and growth stage, in the current edition.
    static int SaleValue(const KOTRIL_CardProperties& card, int price);
    // The text number that explains a special or black type; 0 for none.
    static int InfoTextOf(KOTRIL_CardProperties::AAcard_Type type);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Resumable routines.
    Routine __createFromDeck();
    Routine __getNewCards(std::function<void(std::vector<int>)> callback);
    Routine __resetNewCards();
    Routine __destroyCurrentCards();
    Routine __showMessageQuestion(std::string caption, std::string text, int priority);
    Routine __sellCard(std::string caption, std::string text, int priority);
    Routine __destroyCard(CardRef card, bool refilter);
    Routine __moveCardToLocator(Ref<GameObject> card, Vector3 pt2, std::string tag);

    // For tests and the frame: the list as shown.
    const ItemDef* ItemAt(int position) const;
    int VisibleCount() const { return static_cast<int>(_currentItems.size()); }

    // A filter: what it admits and releases, its two sorts and the order shown.
    struct FilterRule;

    // The ids of a new-cards reply; none when it is not a `result` document.
    static std::optional<std::vector<int>> ReadNewCards(const std::string& reply);

private:
    void Subscribe(bool on);
    void HandleScroll(UIScrollableArea* area);
    ItemDef* ItemAtPosition(int position);
    void ReleasePosition(int position);
    void BeginModal();
    static HttpTransfer PostResetNewCards();
    static void LogResetReply(const HttpTransfer& transfer);
    bool InSlot(const CardRef& record) const;
    Routine __coverWhenBuilt(Ref<GameObject> card, CardRef record);
    void ShowTextBox(int id, int priority, const std::string& caption);
    void BlockCardsForBox();
    void ColourFilterLabels();
    void SetSkinColliders(bool on);
    void RunFilter(const FilterRule& rule, bool forced);
    void ShowBlackCardsTutorial();
    // Drag steps.
    void StepDrag();
    void StepIdle();
    void StepMove();
    void MakeClone(GameObject* selection);
    int CopyPriority(GameObject* copy) const;
    Routine __dressCopy(Ref<GameObject> copy);
    void Drop(ItemForGame& slot);
    void Cancel();
    void EndDrag();
    ItemDef* ItemOfCard(GameObject* card);
    ItemDef* ItemOfRecord(const CardRef& record);
    Vector3 TouchWorldPoint() const;
    bool _isMessagebox = false;
    bool _opened = false;

    static inline Ref<KOTRIL_DeckController> _instance;
};
