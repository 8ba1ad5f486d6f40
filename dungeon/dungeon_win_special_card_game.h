#pragma once
// The dungeon's prize pop-up of one or more prizes in a row: each a special card, an animal card or an
// amount of experience for all the player's male or female cards, chosen by the content's weights or
// forced by the template's flags. It raises its finished event with the last prize's kind and removes
// itself.
#include <string>
#include <vector>

#include "battle/pieces/game_win_prize_card.h"
#include "dungeon/model/dungeon_game_data.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "shop/pieces/purchase_keeper.h"

class TextMesh;

class KOTRIL_DungeonWinSpecialCardGame : public KOTRIL_GameWinPrizeCard {
public:
    using Kind = SpecialCardInsideTreasure;
    using ClassSpecialCardsWon = Event<SpecialCardInsideTreasure>;

    static constexpr const char* kFixedSpecial =
        "@61@S@2006@w1@none@special_acquatici@1@1@0@0.0@0.0@0.0@0@0@0.0@0@0@0";
    static constexpr const char* kFixedAnimal =
        "@1@M@1013@F@barbagianni@cielo1@6@8@1@3.0@0.17@0.03@34@40@0@0@0@1";

    KOTRIL_DungeonWinSpecialCardGame() : KOTRIL_GameWinPrizeCard({"Dungeon prize", 2, nullptr}) {}

    std::vector<Template> _templatesCards;  // by prize kind: 0 special, 1 to 10 experience, 11 animal
    Ref<TextMesh> _text, _textShadow;
    ClassSpecialCardsWon _finishedEvent;
    // Raised with each prize as it is given (experience added, a card asked for; online, as the purchase
    // record takes the card and in its commit): the awarding screen writes its record here, so that a
    // kill or a lost answer neither loses the prize nor pays it twice.
    ClassSpecialCardsWon OnPrizeGiven;
    bool _isDungeonEasy = false, _isDungeonNormal = false, _isDungeonHard = false, _isMaster = false,
         _isScrigno = false;
    bool _isCerbero = false;  // nothing reads it
    int _count = 1;
    Ref<GameObject> _currentCard, _currentSpecialCard;

    // The pop-up with its twelve card templates; the flags and the count are the caller's.
    static Template Popup();

    // The experience kind's name ("kExpM_250", ...); empty for the special and animal kinds.
    static std::string KindName(Kind kind);
    // The next prize's kind: the weights (or kSpecial without tables), then the flags.
    Kind ChooseKind() const;

    void Text(const std::string& text);
    void OnIntroFinished();
    void HandleServer_OnGameGetSpecialCard(std::string args);
    void HandleServer_OnGameGetAnimalCard(std::string args);
    void HandleServer_OnGameGetSpecialCardError(std::string error);
    static void AddExpToMale(int exp);
    static void AddExpToFemale(int exp);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void Ask(KOTRIL_ServerControl* server, int idPlayer) override;
    KOTRIL_CardEntity* View(GameObject* card) const override;
    std::string OfflinePrize() const override;
    void Prize(const std::string& line) override;

private:
    static Routine __sequence(Ref<KOTRIL_DungeonWinSpecialCardGame> self);
    // Shows the card the purchase record brings for the prize, if it comes while the pop-up is open.
    static Routine __awaitPrize(Ref<KOTRIL_DungeonWinSpecialCardGame> self,
                                std::shared_ptr<KOTRIL_PurchaseKeeper::Result> result);
    void Give(Kind kind);
    // Reads a card line into the record shown next; false, logged, when it does not read.
    bool Read(const std::string& line);
    // Shows a card made from the kind's template, face down, with the drawing order of its place.
    // An experience card shows its amount as attack and defence.
    void Show(Kind kind, bool special, int amount = 0);
    bool _started = false;
    Kind _giving = Kind::kSpecial;
    bool _handedOver = false;  // the prize being given has gone to the purchase record
};
