#pragma once
// The hall controller: the main-menu screen's spine (start-up, logon, button bar, boxes, back key), its
// account side (first menu, login dialog, registration, password recovery, logout, account deletion) and
// the hooks of the hall's other screens (figures, player data, tutorials, lists, panels).
//
// Source files by concern: main_menu_controller.cpp and _account.cpp / _profile.cpp (accounts),
// _startup.cpp (start-up and logon), _bar.cpp (bar, boxes, back key), _tutorials.cpp, _player.cpp,
// _figures.cpp, _lists.cpp, _connection.cpp, _blackcard.cpp, _favourites.cpp, _search.cpp,
// _leaderboard.cpp, _panels.cpp (settings, credits, news, notices). Handlers whose screens are not built yet
// are no-ops in main_menu_controller_standin_*.cpp: whoever builds one of those screens deletes its stand-in
// file.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"
#include "server/model/server_protocol.h"
#include "server/server_commands.h"

class GameObject;
class KOTRIL_Avatar;
class KOTRIL_AvatarProfile;
class KOTRIL_BlackCardPrize;
class KOTRIL_CardBlackProgressBar;
class KOTRIL_Classifica;
class KOTRIL_FormLogin;
class KOTRIL_FormMessageBox;
class KOTRIL_FormRecoverPassword;
class KOTRIL_FormRegisterCard;
class KOTRIL_MainMenu;
class KOTRIL_MainMenuButtons;
class KOTRIL_MessageAlertChangedVersion;
class KOTRIL_Notice;
class KOTRIL_PreferitiScrollList;
class KOTRIL_Scroll;
class KOTRIL_Search;
class KOTRIL_SfideScrollList;
class KOTRIL_Tutorial;
class KOTRIL_WinBlackCard;
class Util_Controller;

class KOTRIL_MainMenuController : public Component {
public:
    enum class State { kUnkow, kWaitLoading, kWaitLogin, kWaitDownloadCards, kWaitDeck, kWaitAction };
    using BoxHandler = void (KOTRIL_MainMenuController::*)();
    using DelegateButtonOK = BoxHandler;
    using AVATAR = KOTRIL_ServerProtocol::AVATAR;
    using MatchData = KOTRIL_ServerProtocol::FILTER_MATCH::Data;

    // ---- Run-wide statics (kept across scene loads) ----
    static Ref<KOTRIL_MainMenuController> Instance() { return _instance; }
    static inline Ref<KOTRIL_MainMenuController> _instance;
    static inline bool _checkAlertMessage = false;
    static inline bool _thereAreIncompatibleCard = false;
    static inline bool _daily = false;
    // Test-only: the run starts again.
    static void ResetStaticsForTests();

    // The reachability flag; the connection probe sets it.
    static std::function<bool()> IsConnect;

    // ---- Templates ----
    Template _messageBoxTemplate;       // the default box
    Template _messageBoxLargeTemplate;  // the large box (new cards)
    Template _messageBoxStoreErrorTemplate;
    Template _messageExitTemplate;  // the exit question (OK and NO)
    Template _messageQuestionTemplate;
    Template _alertChangedVersionTemplate;
    Template _updateCardsTemplate;  // the card-picture update dialog
    Template _attendereTemplate;
    Template _avatarTemplate;  // one hall figure
    Template _avatarProfileTemplate;
    Template _avatarEnemyProfileTemplate;  // the opponent profile a pressed figure opens
    Template _tutorialTemplate;            // the registration overlay
    Template _tutorialLeftTemplate;  // its object's parent also holds the overlays the hall places itself
    Template _tutorialRightTemplate;
    Template _tutorialDungeonTemplate;
    Template _dailyTemplate;
    Template _mainMenuTemplate;
    Template _dialogLoginTemplate;
    Template _recoverPasswordTemplate;
    // Where the left overlay's template object sits; the hall puts its own overlays under it.
    Ref<GameObject> _tutorialLeftParent;

    // ---- Scene objects ----
    Ref<GameObject> _buttons;  // carries the bar
    Ref<GameObject> _bottomButtons;
    Ref<KOTRIL_Scroll> _hallScroll;
    Ref<GameObject> _avatarsLocators;
    Ref<GameObject> _avatorLocatorOffScreen;
    Ref<KOTRIL_CardBlackProgressBar> _blackCardCounter;
    Ref<KOTRIL_WinBlackCard> _blackCardsWin;
    Ref<GameObject> _newChallengeController;
    Ref<GameObject> _newsObject;
    Ref<GameObject> _buttonLogout;
    Ref<GameObject> _buttonFacebookLogin;
    Ref<GameObject> _buttonFacebookLogout;
    Ref<GameObject> _loadingToDeck;
    Ref<GameObject> _loadingToDeckGame;
    Ref<GameObject> _loadingToGame;
    Ref<GameObject> _loadingToShop;
    Ref<GameObject> _loadingToDungeon;
    std::vector<Ref<GameObject>> _sideViewHide;  // hidden while the side view is open
    std::vector<Ref<GameObject>> _sideViewShow;  // shown while it is open
    bool _checkTutorial = false;
    Ref<GameObject> _formRegister;  // the registration form, shown and hidden in place

    // ---- Slots of what is open ----
    Ref<GameObject> _attendere;
    Ref<KOTRIL_FormMessageBox> _messageBox;
    Ref<KOTRIL_Tutorial> _tutorial;
    Ref<KOTRIL_AvatarProfile> _avatarProfile;
    Ref<GameObject> _infoCharacter;
    Ref<GameObject> _settings;  // the settings panel
    Ref<GameObject> _credits;
    Ref<KOTRIL_FormRegisterCard> _registerCard;
    Ref<GameObject> _praticaAndGioca;
    Ref<GameObject> _dailyObject;
    Ref<KOTRIL_FormLogin> _dialogLogin;
    Ref<KOTRIL_MainMenu> _mainMenu;
    Ref<KOTRIL_FormRecoverPassword> _recoverPassword;
    Ref<KOTRIL_SfideScrollList> _challengeForm;
    Ref<KOTRIL_PreferitiScrollList> _favoriteForm;
    Ref<KOTRIL_Search> _formSearch;
    Ref<KOTRIL_Classifica> _classificaForm;
    Ref<KOTRIL_MessageAlertChangedVersion> _alert;  // the changed-version alert, kept out of the box slot

    // ---- Other fields ----
    Ref<KOTRIL_MainMenuButtons> _buttonsScripts;
    std::vector<Ref<GameObject>> _avatars;
    std::vector<Ref<GameObject>> bots;
    std::vector<int> indexs = std::vector<int>(9);
    bool _avatarBaloonShow = false;
    bool _busy = false;
    State _state = State::kUnkow;

    // Whether the hall reacts: the bar's Enable, or the hall's own flag where there is no bar.
    bool ButtonsEnabled() const;

    // ---- Start-up and logon ----
    void OnLoadingOpened();
    void HandleAdministratorMessage_OnOK();
    bool CheckTutorialBlackCard();
    void StartGame();
    void OnStart();
    void HandleServer_OnLogon(std::string text);
    void HandleAlertMessageChangedVersione_OnExit();
    void ContinueLogon();
    void HandleTexts_OnDownloadedText();
    void OnLoadDeckGame();
    void OnLoadDeck();
    void OnLoadGame();
    void OnLoadShop();
    void OnLoadDungeon();

    // ---- Bar, boxes and back key ----
    void Disable();
    void Enable();
    void ShowMessageBox(const std::string& caption, const std::string& text, int priority,
                        DelegateButtonOK functionOK = nullptr, const Template* boxTemplate = nullptr,
                        bool exitButton = false, bool newChallenge = false);
    void ShowMessageBox(int caption, int text, int priority);
    void IAP_ErrorPurchase(std::string message);
    void HandleButton_OnButtonBack();
    void HandleButtons_OnButtonVS();
    void HandleController_OnButtonBack(Util_Controller* controller);
    void HandleMessageExit_OnOK();
    void HandleMessageExit_OnNO();
    void HandleButtons_OnButtonDeck();
    void HandleButtons_OnButtonCreateGame();
    void HandleButtons_OnButtonAcceptChallenge();
    void KOTRIL_MainMenuButtons_OnButtonShop();
    void HandleButtons_OnButtonProfile();
    void HandleAvatarProfile_OnExit();
    void HandleButtons_OnButtonTraining();
    void HandleButtons_OnButtonReload();
    void HandleButtons_OnButtonNewCard();
    void HandleMessageBox_NewCard();
    void KOTRIL_Purchaser_OnOpen();
    void KOTRIL_Purchaser_OnClose();
    void HandleOnWriteFile(std::string file);
    void HandleServer_OnPlayerHaveChallenge() {}
    void HandleServer_OnPlayerNoChallenge() {}

    // ---- Accounts ----
    void CreateMainMenu();
    void DestroyMainMenu();
    void ShowDialogLogin();
    void CheckConnection();
    void ShowRegisterOrLogin() { OnStart(); }
    void HandleMainMenu_OnLogin();
    void HandleMainMenu_OnRegister();
    void HandleMainMenu_OnExit();
    void HandleLogin_OnLogin(std::string user, std::string pass);
    void HandleLogin_OnExit();
    void HandleLogin_OnRegister() { OnRegister(); }
    void HandleLogin_OnRecoverPassword(std::string user);
    void HandleLogin_OnErrorLoginMissingUser();
    void HandleLogin_OnErrorLoginMissingPassword();
    void HandleServer_OnLoginError(std::string error);
    void HandleMessageBox_OnOK();
    void HandleButtons_OnButtonLogout();
    void HandleAvatarProfile_OnErase();
    void HandleRegisterCard_OnRegisterCard(std::string code);
    void HandleRegisterCard_OnClose();
    void ShowMessageEraseAccount(const std::string& caption, const std::string& text, int priority);
    void ShowMessageEraseAccountConfirm(const std::string& caption, const std::string& text, int priority);
    void HandleMessageQuestion_EraseOnOK();
    void HandleMessageQuestion_EraseOnNO();
    void HandleMessageQuestion_EraseConfirmOnOK();
    void HandleMessageQuestion_EraseConfirmOnNO() { HandleMessageQuestion_EraseOnNO(); }
    void OnRegister();
    void HandleRegister_OnRegister(std::string user, std::string pass, int index, std::string answer);
    void HandleRegister_OnExit();
    void HandleRegister_Done();
    void HandleRegister_Error(std::string text);
    void OnRegisterDone();
    void HandleTutorial_OnTutorialFinished_Tutorial2();
    void HandleRecoverPassword_OnOK(std::string password);
    void HandleRecoverPassword_OnError();

    // ---- Connection, versions, server errors, pictures ----
    void HandleServer_OnError(std::string text);
    void HandleServer_OnAlertError(std::string text);
    void HandlePing_OnInternetOnLine();
    void HandlePing_OnInternetOffLine();
    // No box of the hall uses these two.
    void HandleServer_MessagePlayerHaveChallengeOK();
    void HandleUpdateMessage_OnOK();
    void HandleDownload_OnDownloadImagesError();
    void HandleDownload_OnImagesDownloaded(int count);
    void HandleUpdate_OnImagesUpdated(int count);
    void HandleDownload_OnUpdateImagesError();

    // ---- Player data and presence ----
    // Counts the logouts of this visit. A routine of the logon keeps the count it began with: a reply that
    // comes back after a logout finds another, and the screen, which belongs to nobody then, is left alone.
    int _logouts = 0;
    // Whether such a routine stops: the hall has gone, or the player it asks for has logged out since.
    static bool Stale(const Ref<KOTRIL_MainMenuController>& self, int logouts);
    static Routine __getAvatar(Ref<KOTRIL_MainMenuController> self);
    static Routine __updateRank(Ref<KOTRIL_MainMenuController> self);
    void HandleServer_OnCreatedNewDeck(std::string id);
    void HandleServer_OnLoadedDeck(std::string id);
    void HandleServer_OnAvatarUpdated();

    // ---- Figures and carousel ----
    static Routine CreateAvatars(Ref<KOTRIL_MainMenuController> self);
    void AvatarBaloonTick();  // the repeating call every 6 s while the hall is enabled
    void HandleButton_OnButtonBackHall();
    void HandleButton_OnButtonForwardHall();
    void HandleAvatar_OnAvatarPressed(KOTRIL_Avatar* avatar);
    void HandleAvatar_OnAvatarBaloonShowed();

    // ---- Tutorials and the play path ----
    void HandlePraticaAndGioca_OnGioca();
    void HandleTutorial_OnTutorialFinished_Tutorial3();
    void HandleTutorial_OnTutorial_DungeonAvailable();

    // ---- Black-card counter (main_menu_controller_blackcard.cpp) ----
    void HandleButton_OnButtonBlackCounter();
    // Slides the counter in for 5 s and out again.
    static Routine __showBlackCounter(Ref<KOTRIL_MainMenuController> self);
    static Routine __getBlackCard(Ref<KOTRIL_MainMenuController> self);
    static Routine __resetBlackCounter(Ref<KOTRIL_MainMenuController> self);
    void HandleTutorial_OnTutorial_GetFirstBlackCard();
    // The prize routine the hall shares with the mission board and the maze.
    Ref<KOTRIL_BlackCardPrize> _blackCardPrize;

    // ---- Panels ----
    void HandleButtons_OnButtonMore();
    void HandleButtons_OnButtonNotice();

    // ---- Favourites (main_menu_controller_favourites.cpp) ----
    Template _favoriteFormTemplate;
    void HandleButtons_OnButtonFavorites();
    void CreateFavoriteForm();
    void DestroyFavoriteForm();
    void HandleTutorial_OnTutorialFinished_TutorialFavorite();
    void HandleFavoriteForm_OnFilterPreferiti(GameObject* content);
    void HandleFavoriteForm_OnFilterCerca(GameObject* content);
    void HandleFavoriteForm_OnExit();
    void HandleChallenge_OnFavoriteAvatars(GameObject* content);
    static Routine __queryAvatarsPreferiti(Ref<KOTRIL_MainMenuController> self,
                                           Ref<KOTRIL_PreferitiScrollList> form);

    // ---- Player search (main_menu_controller_search.cpp) ----
    Template _formSearchTemplate;
    void CreateFormSearchAvatar(GameObject* content);
    void DestroyFormSearchAvatar();
    void HandleSearch_OnSearch(std::string name);
    void HandleSearch_OnExit();
    static Routine __search(Ref<KOTRIL_MainMenuController> self, Ref<KOTRIL_SfideScrollList> form,
                            std::string name);

    // ---- Leaderboard (main_menu_controller_leaderboard.cpp) ----
    Template _classificaFormTemplate;
    Template _rowClassificaTemplate;
    void HandleButtons_OnButtonLeaderboard();
    void CreateClassificaForm();
    void DestroyClassificaForm();
    void HandleClassifica_OnLoadClassifica(GameObject* content);
    void HandleClassifica_OnExit();
    static Routine __queryClassifica(Ref<KOTRIL_MainMenuController> self, Ref<KOTRIL_Classifica> form);

    // ---- Lists ----
    void HandleButton_OnButtonBattle();
    void DestroyChallengeForm();
    // The list rows' subscriptions, made and removed with the others.
    void SubscribeLists(bool on);
    void HandleButtonMatchClosed_OnPressButton(MatchData data);
    void HandleButtonMatchCombat_OnPressButton(MatchData data);
    void HandleButtonMatchPending_OnPressButton(MatchData data);
    void HandleButtonMatchAccept_OnPressButton(MatchData data);
    void HandleButtonChallengeAvatar_OnPressButton(AVATAR data);

    // ---- Challenges form, list requests and hand-over (main_menu_controller_lists.cpp) ----
    Template _challengeFormTemplate;
    Template _rowMatchCombatTemplate;   // a match in progress
    Template _rowMatchPendingTemplate;  // the player's own challenge, waiting
    Template _rowMatchAcceptTemplate;   // a challenge received
    Template _rowMatchClosedTemplate;   // a completed match
    Template _rowPlayerTemplate;        // a player to challenge
    MatchData pDataMatchToErase;
    void HandleChallenge_OnFilterInCorso(GameObject* content);
    void HandleChallange_OnFilterInAttesa(GameObject* content);
    void HandleChallenge_OnFilterCompletate(GameObject* content);
    void HandleChallenge_OnFilterAvatars(GameObject* content);
    void HandleChallenge_OnFilterAvatarsAll(GameObject* content);
    void HandleChallenge_OnFilterAvatarsOnLine(GameObject* content);
    void HandleChallenge_OnFilterAvatarsOffLine(GameObject* content);
    void HandleChallenge_OnFilterAvatarsSearch(GameObject* content);
    void HandleChallenge_RemoveMatch(MatchData data);
    void HandleChallenge_OnExit();
    void ShowMessageQuestion(const std::string& caption, const std::string& text, int priority);
    void HandleMessageQuestion_OnOK();
    void HandleMessageQuestion_OnNO();
    // The challenge of a player: a list row, a leaderboard row or a hall figure.
    void HandleAvatarBaloon_OnPressedChallenge(AVATAR data);
    // The challenges form's leaderboard control.
    static void OnButtonLeaderboard();
    // True when `version` is not the own one: the version box is open and the hall inert.
    bool CheckVersion(float version);
    void HandleMessageBox_CheckVersion();
    // Each holds the form by Ref: a form gone before the reply gets no rows, and `_busy` is cleared on
    // every path.
    static Routine __querySfideDaGiocare(Ref<KOTRIL_MainMenuController> self,
                                         Ref<KOTRIL_SfideScrollList> form,
                                         KOTRIL_ServerCommands::MathFilter filter);
    static Routine __querySfideInAttesa(Ref<KOTRIL_MainMenuController> self, Ref<KOTRIL_SfideScrollList> form,
                                        KOTRIL_ServerCommands::MathFilter filter);
    static Routine __querySfideChiuse(Ref<KOTRIL_MainMenuController> self, Ref<KOTRIL_SfideScrollList> form,
                                      KOTRIL_ServerCommands::MathFilter filter);
    static Routine __queryAvatarsDaSfidare(Ref<KOTRIL_MainMenuController> self,
                                           Ref<KOTRIL_SfideScrollList> form,
                                           KOTRIL_ServerCommands::AvatarFilter filter);
    static Routine __eraseMatch(Ref<KOTRIL_MainMenuController> self, int id);
    static Routine __changeChallengePage(Ref<KOTRIL_MainMenuController> self);
    // ---- end of the challenges block ----

    // ---- Engine hooks ----
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    static Routine __enableWithDelay(Ref<KOTRIL_MainMenuController> self);

private:
    static Routine __checkAlertMessage(Ref<KOTRIL_MainMenuController> self);
    static Routine __deleteAccount(Ref<KOTRIL_MainMenuController> self, int id);
    static Routine __recoverPassword(Ref<KOTRIL_MainMenuController> self, std::string user);
    void Subscribe(bool on);
    void SubscribeController(bool on);
    void ShowOfflineOverlay(const Template& overlay, std::vector<int> texts);
    void CloseOverHall();
    void DropAttendere();
    void DropRecoverForm();
    void ShowAttendere();
    void ShowQuestion(const std::string& caption, const std::string& text, int priority, BoxHandler ok,
                      BoxHandler no);
    void ShowLoginDisabled();
    void OpenLoginAgain() { ShowDialogLogin(); }
    void ShowDeletionError();
    // Closes the own profile and a figure's profile, whichever are open.
    void CloseAvatarProfile();
    void DropRegisterCard();
    void ClosePanels();
    void DropMessageBox();
    void SetBarEnabled(bool on);
    void ShowLoading(const Ref<GameObject>& overlay);
    bool _buttonsEnabled = true;
    Ref<Util_Controller> _controllerSubscribed;
    std::set<std::string> _offlineShown;  // first-run overlays shown in this visit
    std::string _deletionError;

    // ---- hallbits: tutorials and the practice-or-play choice ----
public:
    void ShowMainMenuPraticaAndGioca();
    void DestroyMainMenuPraticaAndGioca();
    void HandlePraticaAndGioca_OnPratica();
    void HandleTutorial_OnTutorialFinished_Tutorial1();
    void HandleTutorial_OnTutorialFinished_Tutorial4();
    void HandleTutorial_OnTutorialFinished_Allena();
    bool CheckTutorialDungeon();

private:
    KOTRIL_Tutorial* OpenOverlay(const Template& overlay, GameObject* parent);
    void ShowBarAgain();
    // Where the play path reaches the first menu: without a server, the practice-or-play choice first.
    void MenuOrPractice();
    bool OfferPractice();
    bool _playChosen = false;  // Play was chosen on the practice-or-play panel: the first menu follows
    // ---- end hallbits: tutorials ----

    // ---- hallbits: player data after logon and the figures ----
public:
    static Routine __dailyAction(Ref<KOTRIL_MainMenuController> self);
    void HandleMessageBox_TheAreIncompatibleCard();
    static Routine WaitCheckIsActive(Ref<KOTRIL_MainMenuController> self);
    static Routine CreateAvatar(Ref<KOTRIL_MainMenuController> self, std::shared_ptr<AVATAR> data);
    void ChangeBotsAvatar(int move);
    static std::vector<Ref<GameObject>> CyclicRotation(const std::vector<Ref<GameObject>>& list, int k);
    // A pressed figure's profile, into `_infoCharacter`; its Challenge is the figure's challenge.
    void OpenFigureProfile(const AVATAR& data);
    void HandleAvatarEnemyProfile_OnChallenge(std::shared_ptr<AVATAR> data);
    void HandleAvatarBaloon_OnPressedExit();
    void HandleAvatarBaloon_OnLoaded();
    // Closes the figure's profile, if one is open, without giving the hall back.
    void CloseFigureProfile();
    // Whether the open figure profile shows a box of its own: a failure told or its star's question.
    bool FigureProfileAsks() const;
    static Routine __presentBlackCard(Ref<KOTRIL_MainMenuController> self);
    // The place of the n-th figure made (1 for the first); null when the scene lacks it.
    GameObject* FigurePlace(int n) const;
    // Offline: the built-in list without the players whose strength is more than 5 from `own`.
    static std::string FilterOfflinePlayers(const std::string& text, int own);
    static void DestroyFigures(std::vector<Ref<GameObject>>& list);
    // The incompatible-cards box while it is open: the only box its handler closes.
    Ref<KOTRIL_FormMessageBox> _incompatibleBox;
    // ---- end hallbits: player data and figures ----

    // ---- hallbits: settings, credits, news and notices (main_menu_controller_panels.cpp) ----
public:
    Template _moreTemplate;  // the settings panel
    Template _creditsTemplate;
    Template _newsTemplate;
    Template _praticaAndGiocaTemplate;
    Template _messageBoxCrystalTemplate;
    Ref<KOTRIL_Notice> _notice;     // the banner
    Ref<GameObject> _buttonNotice;  // the bar's notice button, hidden while the news is open
    void HandleMainMenuMore_OnMainMenuExit();
    void HandleMainMenuMore_OnMainMenuMoreCredits();
    void HandleCredits_OnFinished();
    // The news window from open to close.
    static Routine __News(Ref<KOTRIL_MainMenuController> self);
    // The notice poller, for the hall's lifetime.
    static Routine __notice(Ref<KOTRIL_MainMenuController> self);
    // Ends the program, as both quit questions do.
    static void QuitApp();
    // Closes the credits roll, if one runs, and gives the hall its music volume back.
    void DropCredits();

private:
    void UnsubscribeSettings();
    // ---- end hallbits: panels ----
};
