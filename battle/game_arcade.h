#pragma once
// The match screen's controller: a state machine that asks for the match and both sides' cards, lays
// the cards out, plays five rounds and ends the match. At most one step per frame; nothing steps while
// a message box, a tutorial overlay or the exit overlay is up.
#include <memory>
#include <string>
#include <vector>

#include "cards/card_entity.h"
#include "core/game_manager.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_CardProperties;
class KOTRIL_FormMessageBox;

class KOTRIL_GameArcade : public Component {
public:
    using CardRef = KOTRIL_CardEntity::CardRef;

    enum class State : int {
        kIdle = 0,
        kWait = 1,
        kGetIdOpponent = 2,
        kDownloadCardPlayer = 3,
        kDownloadCardOpponent = 4,
        kPrepareBattleGround = 5,
        kCreatePlayerCards = 6,
        kWaitingPlayerCards = 7,
        kErrorPlayerCards = 8,
        kCreatedPlayerCards = 9,
        kCreateOpponentCards = 10,
        kErrorOpponentCards = 11,
        kCreatedOpponentCards = 12,
        kTutorialRennaAndBlacksCards = 13,
        kWaitingLoading = 14,
        kGame = 15,
        kActionChooseCards = 16,
        kActionWaitingCards = 17,
        kActionCheckBlackCardCaosLocal = 18,
        kActionCheckBlackCardCaosRemote = 19,
        kActionCheckBlacksCardPlayer = 20,
        kActionWaitingBlacksCardPlayer_Caos = 21,
        kActionWaitingBlacksCardPlayer_CaosWait = 22,
        kActionWaitingBlacksCardPlayer_CaosDone = 23,
        kActionWaitingBlacksCardPlayer_Force = 24,
        kActionWaitingBlacksCardPlayer_Poison = 25,
        kActionWaitingBlacksCardPlayer_PoisonWait = 26,
        kActionWaitingBlacksCardPlayer_PoisonDone = 27,
        kActionWaitingBlacksCardPlayer_Zombie = 28,
        kActionWaitingBlacksCardPlayer_ZombieWait = 29,
        kActionWaitingBlacksCardPlayer_ZombieDone = 30,
        kActionWaitingBlacksCardPlayer_Douple = 31,
        kActionWaitingBlacksCardPlayer_DoupleWait = 32,
        kActionWaitingBlacksCardPlayer_DoupleDone = 33,
        kActionWaitingBlacksCardPlayer_Duplice = 34,
        kActionWaitingBlacksCardPlayer_DupliceWait = 35,
        kActionWaitingBlacksCardPlayer_DupliceDone = 36,
        kActionWaitingBlacksCardPlayer_Involuzione = 37,
        kActionWaitingBlacksCardPlayer_InvoluzioneWait = 38,
        kActionWaitingBlackCardPlayer_Destroy = 39,
        kActionCheckSpecialPlayer = 40,
        kActionChooseSpecialPlayer = 41,
        kActionMoveSpecialPlayer = 42,
        kActionWaitingSpecialPlayer = 43,
        kActionWaitingReturnSpecialCardPlayer = 44,
        kActionCheckNearSameCardsPlayer = 45,
        kActionUseNearSameCardsPlayer = 46,
        kActionWaitingNearCardsAttacksPlayer = 47,
        kActionCheckBlacksCardOpponent = 48,
        kActionWaitingBlacksCardOpponent_Caos = 49,
        kActionWaitingBlacksCardOpponent_CaosWait = 50,
        kActionWaitingBlacksCardOpponent_CaosDone = 51,
        kActionWaitingBlacksCardOpponent_Force = 52,
        kActionWaitingBlacksCardOpponent_Poison = 53,
        kActionWaitingBlacksCardOpponent_PoisonWait = 54,
        kActionWaitingBlacksCardOpponent_PoisonDone = 55,
        kActionWaitingBlacksCardOpponent_Zombie = 56,
        kActionWaitingBlacksCardOpponent_ZombieWait = 57,
        kActionWaitingBlacksCardOpponent_ZombieDone = 58,
        kActionWaitingBlacksCardOpponent_Douple = 59,
        kActionWaitingBlacksCardOpponent_DoupleWait = 60,
        kActionWaitingBlacksCardOpponent_DoupleDone = 61,
        kActionWaitingBlacksCardOpponent_Duplice = 62,
        kActionWaitingBlacksCardOpponent_DupliceWait = 63,
        kActionWaitingBlacksCardOpponent_DupliceDone = 64,
        kActionWaitingBlacksCardOpponent_Involuzione = 65,
        kActionWaitingBlacksCardOpponent_InvoluzioneWait = 66,
        kActionWaitingBlackCardOpponent_Destroy = 67,
        kActionCheckSpecialOpponent = 68,
        kActionChooseSpecialOpponent = 69,
        kActionMoveSpecialOpponent = 70,
        kActionWaitingSpecialOpponent = 71,
        kActionWaitingReturnSpecialCardOpponent = 72,
        kActionCheckNearSameCardsOpponent = 73,
        kActionUseNearSameCardsOpponent = 74,
        kActionWaitingNearCardsAttacksOpponent = 75,
        kActionAttack = 76,
        kActionWaitingAttack = 77,
        kActionResult = 78,
        kActionCardReturnToPack = 79,
        kActionCartWaitingReturnToPack = 80,
        kShowResult = 81,
        kWaitResult = 82,
        kActionEndMatch = 83,
        kActionEndMatchChooseCard = 84,
        kActionEndMatchMovedToCenter = 85,
        kActionEndMatchAddExp = 86,
        kActionEndMatchMoveToOriginal = 87,
        kActionSpecialCard = 88,
        kActionSpecialCardCerbero = 89,
        kActionWaitSpecialCard = 90,
        kActionWaitSpecialCardCerbero = 91,
        kActionEndMatchExit = 92,
        kActionCheckCoins = 93,
        kActionGetCoins = 94,
        kActionExit = 95,
        kActionShare = 96,
        kActionCheckBot = 97,
        kActionCheckBotWait = 98,
        kGameNetworkError = 99,
        kGameError = 100,
        kWaitingActionAfterError = 101,
        kExit = 102,
    };

    using DelegateGameStarted = ClassEvent<>;
    using DelegateGameError = ClassEvent<>;
    // Raised once per match when the rounds are about to begin.
    static inline DelegateGameStarted& OnGameStarted = KOTRIL_GameManager::OnMatchStarted;
    // Declared for listeners; never raised.
    static inline DelegateGameError OnGameError;

    // Scene content: templates, markers and objects the scene builder sets.
    Template _defaultGameCard;
    std::vector<Template> _defaultGameCardCerbero;
    Template _defaultGameSpecialCard;
    Template _defaultGameBlackCard;
    Ref<GameObject> _playerLocators;
    Ref<GameObject> _opponentLocators;
    Ref<GameObject> _actionsLocators;
    Template _templatesResult;
    Template _templatesMessageBox;
    Ref<GameObject> _loadingToMainMenu;
    Template _templateTutorial;
    Template _templatesWinSpecialCard;
    Template _templatesWinSpecialCardCerbero;
    Ref<GameObject> _templatesButtonsShareAndContinue;
    Template _templatesBlackCardSpot;
    Template _templatesBlackCardSpotInvolved;
    Template _templatesBlackCardInstantSpot;
    bool _checkTutorial = false;
    bool _checkBot = false;
    bool _testWinSpecialCard = true;
    Ref<GameObject> _prontMessage;
    std::string _cardsName;
    Ref<GameObject> _animalsBeat;
    Ref<GameObject> _skipAndWin;
    Ref<GameObject> _skipAndLose;
    Template _particleBlackCardNotEffect;
    Ref<GameObject> _templatesGuiCoins;
    Template _templatesAddCoinsPopup;

    // Match state.
    Ref<GameObject> _cards;
    Ref<GameObject> _cardsPlayer;
    Ref<GameObject> _cardsOpponent;
    Ref<GameObject> _currentSpecialCardsInUse;
    Ref<GameObject> _gameResult;
    std::vector<CardRef> _playerPropertiesCards;
    std::vector<CardRef> _opponentPropertiesCards;
    std::vector<Ref<GameObject>> _playerCards;
    std::vector<Ref<GameObject>> _opponentCards;
    std::vector<Ref<GameObject>> _specialsToUse;
    std::vector<Ref<GameObject>> _helperCardsToUse;
    std::vector<Ref<GameObject>> _cardsToAddExp;
    Ref<GameObject> _currentHelperCard;
    Ref<GameObject> _currentCardLocal;
    CardRef _currentCardPlayerProperties;
    Ref<GameObject> _currentCardRemote;
    CardRef _currentCardOpponentProperties;
    int _currentCardIndex = 0;
    float _waiting = 0;
    Ref<GameObject> _currentCardToAddExp;
    Ref<GameObject> _objectResultTextExperience;
    Ref<GameObject> _objectSpecialCard;
    Ref<GameObject> _messageBox;
    float _timer = 0;
    bool _loserLocal = false;
    bool _loserRemote = false;
    Ref<GameObject> _tutorial;
    std::vector<Ref<GameObject>> _blackCardsLocal;
    std::vector<Ref<GameObject>> _blackCardsRemote;
    std::vector<int> _blackCardUsed;
    Ref<GameObject> _localCardWeaker;
    Ref<GameObject> _localCardStrong;
    Ref<GameObject> _remoteCardWeaker;
    Ref<GameObject> _remoteCardStrong;
    Ref<GameObject> _currentBlackCard;
    int _oldPriorityCardOpponent = 0;
    int _oldPriorityCardSpecial = 0;
    int _oldPriorityCardPlayer = 0;
    bool _skipGameAndWin = false;
    bool _skipGameAndLose = false;
    Ref<GameObject> _blackCardsSpot;
    Ref<KOTRIL_CardEntity> _firstCard;
    Ref<KOTRIL_CardEntity> _secondCard;
    Ref<KOTRIL_CardEntity> _forthCard;
    CardRef _originalCardPropertiesLocal;
    CardRef _originalCardPropertiesRemote;
    bool _userIsAbot = false;
    State _state = State::kWait;
    std::vector<bool> _victoriesCard;
    std::vector<Ref<GameObject>> _blackCardsInUse;
    bool _wait = false;

    // Operations the scene, the server hub and the overlays call.
    KOTRIL_FormMessageBox* MessageBox(const std::string& message, int priority);
    void HandleMessage_GameErrorOnOK();
    void HandleServer_OnPingError();
    void HandleServer_OnGameGetInfoBattle(int user_id1, std::string user_name1, int user_id2,
                                          std::string user_name2);
    void HandleServer_OnGameBattleDownloadedLocalCards(std::string args);
    void HandleServer_OnGameBattleDownloadedRemoteCards(std::string args);
    void HandleServer_OnGameGetInfoBattleError(std::string error);
    void HandleServer_OnGameBattleDownloadedPlayerCardsError(std::string error);
    void HandleServer_OnGameBattleDownloadedOpponentCardsError(std::string error);
    void HandleServer_OnGameBattleSaveResultMatchError(std::string error);
    void HandleServer_OnGameCloseMatchError(std::string error);
    void HandleServer_OnGameGetSpecialCardError(std::string error);
    void HandleServer_OnGameBattleSaveResultMatch();
    void HandleServer_OnGameCloseMatch();
    void HandleServer_OnGameGetSpecialCard(std::string args);
    void EndLoading();
    void Pronti();

    // The two deck builders and the two layout routines of the cards.
    void GameDeck_AddLocalCards(std::string args);
    void GameDeck_AddRemoteCards(std::string args);
    Routine __createPlayerCards();
    Routine __createOpponentCards();

    // Bound by the scene to the end-of-match objects; defined with the end of the match.
    void HandleGame_SkipAndWin();
    void HandleGame_SkipAndLose();
    void CrystalEarned();
    void TutorialEndMatch();
    void ExitToMainMenu();
    void CallShare();
    void CallContinue();
    void HandleLoadingToMainMenu_Finished();

    // State numbers in the order the steps met them, repeats collapsed: "1 2 3 ... 81".
    std::string StateTrace() const;
    State GetState() const { return _state; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // One step of the black, special and helper states (18 to 75).
    void StepEffects();
    // One step of the end of the match (81 to 102).
    void StepEnd();
    // After the fifth round (state 80) and the skip ending: the result panel, the result saved; state 81.
    void SaveResultMatch();
    // State 16 with a skip button pressed.
    void SkipEnding();

    bool Blocked() const;
    void StepMain();
    void NoteState();
    void ShowErrorBox(const std::string& text, int priority);
    void HandleTutorial_Finished();
    void BeginRound();
    void Clash();
    void RestoreLentRecords();
    void Scoring();

    // The computer's additions to the opponent's list (arena and dungeon matches).
    void AddComputerCards();
    void AddSpecialCard();
    void AddBlackCards(int n);
    void SetCerberoValues();
    void SetMasterLevels(int masterExp);
    // Parses a card reply; false when a line of it does not read.
    static bool ReadCards(const std::string& args, std::vector<CardRef>& into);
    // The drawing priority of slot i (from 1) with n player records, and whether it is the card's own.
    static int SlotPriority(int slot, int n, bool player, bool* original);

    std::vector<int> _trace;
    Ref<KOTRIL_FormMessageBox> _errorBox;
    bool _pingSubscribed = false;
    // A card reply had a line that did not read: its side cannot be laid out.
    bool _badPlayerReply = false;
    bool _badOpponentReply = false;

    // ---- End of the match (game_arcade_end.cpp) ----
public:
    // The feed handlers: nothing in this game posts to a feed, so nothing calls them.
    void HandleFaceookOnFeedOK();
    void HandleFaceookOnFeedCancel();
    void HandleFacebook_OnFeedError();
    void Handle_SpecialCardCerberoDone();
    void AddMatchWinnerOnLeaderboard();

private:
    void StepWaitResult();
    void StepEndMatch();
    void StepChooseCard();
    void StepAddExp();
    void CountersStep();
    void StepArenaOutcome();
    void StepCoins();
    void ShowCoinTutorial();
    void HandleTutorial_EndMatchFinished();
    void HandleTutorial_CoinsFinished();
    void HandleArenaLoss_OnOK();
    // Starts the exit routine, once per match.
    void StartExitToMainMenu();
    Routine __exitToMainMenu();
    Routine __checkBot();
    Routine __wayOut();
    static Routine __blackCardCounterAdd();
    static Routine __decrementBlackCard(int id);
    bool _exitStarted = false;
    bool _wayOutStarted = false;
    // Set when state 95 is reached: everything the match earns has been stored by then.
    bool _earningsStored = false;
    // ---- Black effects, special cards and helper attacks: declared and defined by the effects code
    // (game_arcade_effects.cpp, game_arcade_specials.cpp). ------------------------------------------------
public:
    using CardList = std::vector<Ref<GameObject>>;
    using CardType = KOTRIL_CardProperties::AAcard_Type;

    // The special cards among the side's extra cards (slots 6 to 9) that suit the current record.
    CardList GetSpecialsByCard(CardRef propertiesCurrentCard, const CardList& cards,
                               const std::vector<CardRef>& properties);
    void IsUseAndSaveSpecialCard(const std::vector<CardRef>& properties, const CardList& cards,
                                 const CardRef& propertiesCurrentCard, int checkcount, int index,
                                 CardList& ret);
    // The side's neighbours of round r of the same category that won, drew or have not played.
    CardList ListHelpersCard(const CardList& card);
    // A flight arrived: its power goes to the card's bonus attack and bonus defence.
    void HandleOnEffectDone(GameObject* card, int power);
    void TutorialSpecial();
    void HandleTutorial_OnTutorialFinished_Tutorial1();
    // Whether a special card of type `special` acts for a current card of category `current`.
    static bool SpecialSuits(CardType current, CardType special);
    // Cerbero cards and "renna" cards shrug off Veleno and the player's Involuzione.
    static bool IsImmuneToBlack(const Ref<GameObject>& card);

private:
    // The two sides share the steps; an opponent's state is the player's state + 28.
    State SideState(State playerState, bool player) const;
    void StepOpeningCaos(bool player);
    void StepCaosSpot(bool player);
    void StepBlackCards(bool player);
    void StepBlackEffect(State playerState, bool player);
    void FireBlack(const Ref<GameObject>& card, bool player);
    void MoveBlackIntoPlay(const Ref<GameObject>& card, const Ref<GameObject>& beside, int raise,
                           bool player);
    void MakeBlackSpot();
    void DestroyBlackSpot();
    void NotEffect(const Ref<GameObject>& card);
    void StepSpecials(State playerState, bool player);
    void StepHelpers(State playerState, bool player);
    void AfterPlayerHelpers(bool player);
    Routine __actionBlackCardCaosLocal();
    Routine __actionBlackCardCaosRemote();
    Routine __caos(bool player);
    Routine __switchCards(Ref<GameObject> c1, Ref<GameObject> c2);
    Routine __actionBlackCardPoisonLocal();
    Routine __actionBlackCardPoisonRemote();
    // ---- end of the effects block -----------------------------------------------------------------------
};
