#pragma once
// The mission board: the board component on the dungeon's mission records (dungeon/model).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dungeon/model/dungeon_mission_type.h"
#include "dungeon/model/dungeon_missions.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_DungeonMapNodeMission;
class KOTRIL_CardBlackProgressBar;
class KOTRIL_WinBlackCard;
class KOTRIL_BlackCardPrize;
class KOTRIL_Tutorial;
enum class SpecialCardInsideTreasure;

// The board component, which fills its locators with generated missions (dungeon_menu_generation.cpp),
// over the mission records and the board file it inherits.
class KOTRIL_DungeonMenu : public Component, public KOTRIL_DungeonMissions {
public:
    // ---- generation ----
    // Text numbers of the name words: first words, masters' names, second words (also filter titles).
    std::vector<std::string> prefixNames = {"31000", "31001", "31002", "31003", "31004",
                                            "31005", "31006", "31007", "31008", "31009"};
    std::vector<std::string> prefixMaster = {"31010", "31011", "31012", "31013"};
    std::vector<int> names;  // 32001 to 32050
    Template _templatesMissionNodeEasy, _templatesMissionNodeNormal, _templatesMissionNodeHard,
        _templatesMissionNodeEasyFilterCard, _templatesMissionNodeNormalFilterCard,
        _templatesMissionNodeHardFilterCard, _templatesMissionNodeMaster, _templatesMissionNodeCerbero,
        _templatesMissionNodeArena;
    Ref<GameObject> _templatesAttendere;  // the waiting label
    std::vector<Ref<GameObject>> _locators;
    Ref<GameObject> _locatorCerbero;
    std::vector<Mission> _currentMissions;
    bool _enable = true;
    bool _checkCerbero = false;
    // A run of creation has ended: the board file is saved and the board enabled; the board screen
    // offers its intro tutorial here. Not raised when the board was already full.
    Event<> OnMissionsReady;

    KOTRIL_DungeonMenu();
    // Builds the missions once the dungeon content is loaded (waiting label meanwhile).
    void CreateMap();
    // Tops the board up to 3 to 5 missions.
    void CreateNodes();
    void CreateRandomNodes(int count, bool forceMaster);
    // The node of the mission's type (or of a drawn one); null for a type past kArena.
    KOTRIL_DungeonMapNodeMission* CreateRandomMission(const Mission* from, bool forceMaster,
                                                      bool forceCerbero, bool createSimpleMission,
                                                      bool createArena);
    void AddMissionMaster();
    bool IsFree(int index) const;
    bool IsNameFree(const std::string& name, const std::vector<Mission>& run = {}) const;
    // The board takes presses, or not: every node's "Sprite/Button" follows.
    void Enable();
    void Disable();
    // One more than the largest id on the board.
    int NextMissionId() const;
    const Template& NodeTemplate(DungeonMissionType type) const;

private:
    static Routine __createMap(Ref<KOTRIL_DungeonMenu> self);
    static Routine __createRandomNodes(Ref<KOTRIL_DungeonMenu> self, int count, bool forceMaster);
    void __createRandomName(std::string& name, bool master, const std::vector<Mission>& run) const;
    // One new mission at a free locator, with its node; none when no node could be made.
    std::optional<Mission> MakeMission(bool forceMaster, bool simple, const std::vector<Mission>& run);
    void EndRun();

public:
    // The arena's and the three-headed guardian's missions, once per board visit after the map is
    // built: the arena from its record, else 30 times in 130, at locator 7 or the first free one; the
    // guardian once the player has beaten more than two masters and not yet the guardian.
    void CreateArenaMission();
    void CreateCerberoMission();
    static constexpr const char* kArenaFile = "_dungeonarena_mission.bin";

private:
    // Places a special mission's node: at that locator index, or at the guardian's for -2.
    bool Place(Mission& mission, KOTRIL_DungeonMapNodeMission* node);
    // The level of a master or the guardian from the player's deck and the two parameters; 40 without
    // game data.
    static int MasterExp(const char* minName, const char* maxName);
    void SpecialMissions();
    bool _specialsDone = false;

public:
    // ---- the board screen (dungeon_menu_board.cpp, dungeon_menu_dialogs.cpp) ----
    struct ObjectGfx {
        std::vector<std::string> _files;
    };
    // What a mission dialog says: its body, the OK label (empty: the template's), and whether the filter
    // check left only the exit button.
    struct DialogText {
        std::string body;
        std::string okLabel;
        bool exitOnly = false;
    };
    // The prize pop-up's flag for the mission played last.
    enum class PrizeFlag { kDungeonEasy, kDungeonNormal, kDungeonHard, kCerbero, kMaster };
    static PrizeFlag PrizeFlagFor(DungeonMissionType type, DungeonMissionMode mode);
    // The body of the new-mission dialog, or with `begun` of the continue dialog.
    static DialogText MissionText(const Mission& mission, bool begun);

    std::vector<ObjectGfx> _objectsGfx;
    Template _templatesWinSpecialCard, _templatesWinSpecialCardGame;
    Ref<GameObject> _buttonExit, _buttonProfile, _buttonNewCard, _buttonDeck, _buttonInfo;
    Ref<GameObject> _loadingToDungeonToGame, _loadingToDungeonToCards, _loadingToDungeonToArena,
        _loadingToDungeonToBazar, _loadingToDungeonToHall, _loadingToDeck;
    Template _templatesMessageBoxOnlyOK, _templatesMessageBox, _templatesDialogMessageBoxBig,
        _templatesMessageBoxContinue, _templatesMessageBoxErase, _templatesMessageBoxPinguin;
    Template _templatesTutorialLeft, _templatesTutorialCerbero;
    Ref<GameObject> _tutorialParent;
    Ref<GameObject> _intro;
    Template _templatesAvatarProfile;
    Ref<KOTRIL_CardBlackProgressBar> _templatesBlackCardsCounter;
    Ref<KOTRIL_WinBlackCard> _blackCardsWin;
    Ref<GameObject> _tutorial;
    bool _winSpecialCard = false;
    std::optional<Mission> _missionDone;
    Ref<GameObject> _messageBox;
    Ref<GameObject> _objectSpecialCard;
    Ref<GameObject> _avatarProfile;

    static constexpr float kPingSeconds = 7.0f;
    static constexpr float kBlurSeconds = 1.5f;
    static constexpr float kDialogBlurSeconds = 0.5f;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void Load();
    void OnLoadingOpened();
    void HandleBlur_OnFadeOutDone();
    void StartAfterCameraBlur();
    void OnSpecialCardWon(SpecialCardInsideTreasure kind);
    void HandleSpecialCardWon();
    void ContinueHandleSpecialCardWon();
    void HandleMissionsReady();
    // The board's prize has been given: its record goes in the same step.
    void HandlePrizeGiven(SpecialCardInsideTreasure kind);

    void OnPressedMission(KOTRIL_DungeonMapNodeMission* node);
    void MessageBoxStart(Mission& mission);
    void MessageBoxContinue(Mission& mission);
    void StartAcceptMission();
    void StartDeclineMission();
    void ContinueAcceptMission();
    void ContinueDeclineMission();
    void ContinueEraseMission();
    void EraseConfirmMission();
    void EraseDeclineMission();

    void OnExit();
    void HandleButtons_OnButtonDeck();
    void HandleButtons_OnButtonProfile();
    void HandleAvatarProfile_OnExit();
    void HandleButtons_OnButtonNewCard();
    void HandleMessageBox_OnOK();
    void HandleNewCard_OnOK();
    void OnMessageNewChallenge();
    void IAP_ErrorPurchase(std::string message);
    void GoToBazar();
    void ShowMessageBox(const std::string& caption, const std::string& text, int priority,
                        void (KOTRIL_DungeonMenu::*onOK)() = nullptr, const Template* box = nullptr);

    void OnLoadDungeonGame();
    void OnLoadingCards();
    void OnLoadingArena();
    void OnLoadingBazar();
    void OnLoadHall();
    void OnLoadDeck();

    // The board's state as a short text for tests: "enable=1 box=- tutorial=- prize=- missions=n".
    std::string Dump() const;

private:
    bool Busy() const { return _messageBox || _tutorial; }
    // Takes off the board, at once and in its file, the mission the stored prize names and a guardian
    // already beaten, with their maze records.
    void RetireMissions();
    void SetButtons(bool on);
    KOTRIL_Tutorial* ShowTutorial(const Template& overlay, const std::vector<int>& texts,
                                  void (KOTRIL_DungeonMenu::*onFinished)());
    void HandleTutorial_Close();
    void HandleTutorial_BlackCard();
    void HandleTutorial_Offline();
    void HandleTutorial_Experience();
    void HandleTutorial_Intro();
    void HandleTutorial_Cerbero();
    void ShowCerberoIntroduction();
    void Leave(const Ref<GameObject>& closing, float delay);
    void CloseDialog();
    Mission* FindMission(const GameObject* node);
    static Routine __presentBlackCard(Ref<KOTRIL_DungeonMenu> self);
    static Routine __leave(Ref<KOTRIL_DungeonMenu> self, Ref<GameObject> closing, float delay);
    static Routine __handleSpecialCardWon(Ref<KOTRIL_DungeonMenu> self, float delay);
    Ref<KOTRIL_BlackCardPrize> _blackCardPrize;
    bool _cerberoIntroPending = false;
};
