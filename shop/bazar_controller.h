#pragma once
// The controller of the shop scene ("Bazar"): loads the catalogue of cards and packs on sale, lists the
// offers the current filter shows in a window of reused rows, colours the prices against the balance,
// owns the screen's boxes and first-run messages, and buys cards and packs.
//
// bazar_controller.cpp: lifecycle, catalogue, entries, boxes, first-run messages.
// bazar_controller_list.cpp: the rows, the per-frame price colours and the info buttons.
// bazar_controller_filters.cpp: the filters.
// bazar_controller_buy.cpp: buying cards and packs, the coin store.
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

namespace pugi {
class xml_node;
}
class TextMesh;
class UIScrollableArea;
class KOTRIL_CardEntity;
class KOTRIL_FormMessageBox;
class KOTRIL_Tutorial;
class KOTRIL_BazarUserMonay;

class KOTRIL_BazarController : public Component {
public:
    using CardRef = std::shared_ptr<KOTRIL_CardProperties>;
    using ErrorCallback = std::function<void(int)>;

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
        kByBustine = 13,
        kByNew = 14,
        kByLegend = 15,
        kByForti = 16,
        kByComuni = 17,
    };

    // One offer of the catalogue.
    struct BazarCard {
        std::string _data;  // the card line; field 0 is the catalogue id, field 8 the level
        int _price = 0;     // after the discount
        bool _new = false;
        bool _leggendario = false;
        std::string _file;
        int _discount = 0;
        bool _incompatible = false;
    };

    // One listed offer.
    struct ItemDef {
        bool _dontDestroyIt = false;
        bool _used = false;
        CardRef _properties;
        std::string _name;
        Ref<GameObject> _card;
        int _index = -1;
        BazarCard _bazarInfo;

        void CreateCard(bool deckManagement, bool enableFeeding, const Template& templateBlackCard,
                        const Template& templateAnimalCard, const Template& templateSpecialCard,
                        const Template& templatePackCard);
        void ReleaseCard();
    };

    // A watched price label of a filled row.
    struct PriceOnScene {
        Ref<GameObject> _card;
        Ref<TextMesh> _text;
        BazarCard _info;
    };

    // Scene settings, in declared order.
    bool _checkTutorial = false;
    bool _deckManagement = false;
    Ref<UIScrollableArea> _scrollableArea;
    Template _templateItem;  // the row: a LayoutItem with "BazarInfo" and its badges and buttons
    Template _templateBlackCard;
    Template _templateAnimalCard;
    Template _templateSpecialCard;
    Template _templatePackCard;
    Template _templateTutorial;
    Template _templateBuyCards;  // the pack opening
    Template _templatesDialogMessageBox;
    Template _templatesDialogMessageBoxClose;
    Template _templatesDialogDoubleMessageBox;
    Ref<GameObject> _contents;
    Ref<GameObject> _loadingClosed;
    std::vector<Ref<GameObject>> _buttons;
    Ref<KOTRIL_BazarUserMonay> _userMoney;
    Template _templatesIAP;

    // State.
    std::vector<BazarCard> _cards;
    float itemStride = 1;
    std::vector<ItemDef> _allItems;
    std::vector<int> _currentItems;
    // The rows: cachedContentItems, unusedContentItems, firstCachedItem, maxVisibleItems.
    ListWindow _window;
    Ref<KOTRIL_Tutorial> _tutorial;
    Ref<GameObject> _messageBox;
    // The touches an open box took from the list.
    ListScreen::BoxTouchLock _boxTouches;
    std::vector<Ref<GameObject>> _itemButtons;
    std::vector<PriceOnScene> _prizeOnScene;
    std::optional<BazarCard> _currentCardToBuy;
    int _filter = kNone;
    Ref<TextMesh> kTextAll, kTextByAcqua, kTextByAdult, kTextByAnfibi, kTextByBlacks, kTextByEvoluted,
        kTextByExp, kTextByInsetti, kTextByPet, kTextByPreistorici, kTextBySpecials, kTextByTerrestri,
        kTextByVolatili, kTextByBustine, kTextByNew, kTextByLegend, kTextByComuni, kTextByPiuForti;
    Ref<GameObject> _IAP;
    // Opened from the dungeon: a pack bought here counts as a dungeon prize card.
    bool _packsCountAsDungeonPrize = false;
    // The coin counter's "+" (its touch area): off with the rest of the screen, so that it opens no coin
    // store while a box, a purchase or another store window is shown.
    Ref<GameObject> _coinStoreButton;

    static Ref<KOTRIL_BazarController> Instance() { return _instance; }

    // Reading tells whether the controller runs; writing switches it and every touch area of the list.
    using Component::Enabled;
    void Enabled(bool value);

    // Boxes.
    void ShowMessageBox(int id, int priority, std::function<void()> onOK = nullptr);
    KOTRIL_FormMessageBox* ShowMessageBox(const std::string& caption, const std::string& text, int priority,
                                          std::function<void()> onOK = nullptr);
    KOTRIL_FormMessageBox* ShowMessageBoxNoCrystal(const std::string& caption, const std::string& text,
                                                   int priority, std::function<void()> onOK = nullptr,
                                                   std::function<void()> onClose = nullptr);
    void HandleMessageBox_OnOK();
    void Enable();
    void ChangeCardLayer(KOTRIL_CardEntity* card);

    // First-run messages.
    void Handle_LoadingOpened();
    void HandleTutorial_OnTutorialFinished();

    // The list (bazar_controller_list.cpp).
    void UpdateListGraphics(bool refill);
    void CustomizeListObject(GameObject* row, int itemId);
    void Reset();
    void OnScroll(UIScrollableArea* area);
    void HandleInfoButton(GameObject* button);
    // Animals and packs explain themselves from their row; special and black views carry their own button.
    static bool HasInfoButton(const KOTRIL_CardProperties& record);
    // The explanation of an animal: its name and family, then what it reaches as an adult and at most.
    static std::string AnimalInfoText(const KOTRIL_CardProperties& record);
    void HandleSpecialCard_OnInfoSpecialCard(KOTRIL_CardProperties::AAcard_Type type);

    // Filters (bazar_controller_filters.cpp).
    void FilterByAll();
    void FilterByNew();
    void FilterByLegend();
    void FilterByComuni();
    void FilterByPiuForti();
    void FilterByExp();
    void FilterByPet();
    void FilterByAdult();
    void FilterByEvoluted();
    void FilterByBlacks();
    void ShowBlackCards();
    void FilterBySpecials();
    void FilterByBustine();
    void ShowBustineCards();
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
    void FilterByBlacksForce();
    void FilterBySpecialsForce();
    void FilterByTerrestriForce();
    void FilterByAnfibiiForce();
    void FilterByAcquaForce();
    void FilterByVolatiliForce();
    void FilterByInsettiForce();
    void FilterByPreistoriciForce();
    void EnableFilterButtons();
    void DisableFilterButtons();
    void HandleTutorial_OnTutorialBlackFinished();

    // Buying (bazar_controller_buy.cpp).
    void HandleBuyButton(GameObject* button);
    void BuyCard(GameObject* row, const BazarCard& offer, CardRef record);
    void ShowMessageQuestion(const std::string& caption, const std::string& text, int priority,
                             std::function<void()> onOK, std::function<void()> onNO, CardRef record);
    void OpenIAP();
    void CloseIAP();
    // From the last "yes" until the purchase has ended (a pack: until its opening is gone).
    bool Purchasing() const { return _purchase.IsRunning(); }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Resumable routines.
    Routine __createFromDeck();
    Routine __parse(std::string args, ErrorCallback callback);
    Routine __destroyCurrentCards();
    Routine __buy(BazarCard offer, Ref<GameObject> row);
    Routine __buyNcards(BazarCard offer, Ref<GameObject> row, CardRef record);
    Routine __countDown(int price, Ref<GameObject> row);

    // One `card` element of a catalogue reply as an offer; none (with a warning for anything but a missing
    // attribute) when it is incompatible, lacks a required attribute or has a value that does not read,
    // a discount outside 0 to 100, a negative price or a card line without a family.
    static std::optional<BazarCard> ReadOffer(const pugi::xml_node& card);
    // The price after a discount in percent, as the catalogue computes it.
    static int Discounted(int price, int discount);
    // A whole catalogue reply at once: the offers and the error code (-1 for a text that is no XML).
    static std::vector<BazarCard> ParseCatalogue(const std::string& text, int* error);
    // Whether the current dungeon mission lets the record be offered.
    static bool ListedUnderMission(const KOTRIL_CardProperties& record);

    // For tests and the benchmark: the list as shown.
    const ItemDef* ItemAt(int position) const;
    int VisibleCount() const { return static_cast<int>(_currentItems.size()); }
    // The row a list position is shown in, or none.
    GameObject* RowOf(int position) const;

    struct FilterRule;

private:
    void Subscribe(bool on);
    ItemDef* ItemAtPosition(int position);
    void ReleasePosition(int position);
    void BeginModal();
    void BlockCardsForBox();
    void SetListTouch(bool on);
    void ColourLabels();
    void RunFilter(const FilterRule& rule, bool forced);
    void ShowBlackCardsTutorial();
    KOTRIL_FormMessageBox* OpenBox(const Template& source, const std::string& caption,
                                   const std::string& text, int priority);
    Routine __resultBox(int text);
    ItemDef* ItemOfButton(GameObject* button);
    Vector3 ParticleTarget(GameObject* row) const;
    void HandleDoubleBox_OnOK();
    void HandleDoubleBox_OnNO();
    void HandleBoxCallback_OnOK();
    void ForgetBox(bool destroy);
    void HandleBoxCallback_OnClose();

    std::function<void()> _boxOK, _boxClose, _questionOK, _questionNO;
    RoutineHandle _purchase;

    static inline Ref<KOTRIL_BazarController> _instance;
};
