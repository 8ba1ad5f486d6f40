#pragma once
// The maze screen: one room of the mission's maze with its doors, opponents and chest. The scene is
// loaded afresh for every room, so every visit runs the whole start. Rewards and the completion of a
// mission are in dungeon_main_rewards.cpp, the player's actions and the boxes in dungeon_main_actions.cpp.
#include <memory>
#include <string>
#include <vector>

#include "dungeon/dungeon_menu.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"

class BoxCollider;
class KOTRIL_Avatar;
class KOTRIL_BlackCardPrize;
class KOTRIL_CardBlackProgressBar;
class KOTRIL_DungeonDoor;
class KOTRIL_DungeonMap;
class KOTRIL_DungeonMapNode;
struct KOTRIL_DungeonMapNodeAvatar;
class KOTRIL_DungeonRoom;
class KOTRIL_Scroll;
class KOTRIL_WinBlackCard;
class TextMesh;

class KOTRIL_DungeonMain : public Component {
public:
    struct ObjectGfx {
        std::vector<std::string> _files;  // picture names, by the mission's object index
    };

    // The saved camera position; deleted whenever a new maze is built.
    static constexpr const char* kCameraFile = "dungeoncamera.bin";
    // Where figures stand on their locator.
    static constexpr float kFigureHeight = 0.78f;

    // Outlive the scene: the room last left through a door, and the title shown at the next opening.
    static inline int _lastRoomX = -1, _lastRoomY = -1;
    static inline bool _showOnceTitle = true;

    static KOTRIL_DungeonMain* Instance() { return _instance.Get(); }

    // ---- scene data ----
    std::vector<ObjectGfx> _objectsGfx;
    std::string _cards;  // handed to the maze model
    bool _forceAllTotem = false;
    Ref<KOTRIL_Scroll> _camera;     // drag-pan that follows the interaction lock
    Ref<GameObject> _cameraGame;    // pans to the entry door; carries the saved-position record
    Ref<GameObject> _loadingClose;  // opening overlay
    Ref<GameObject> _loadingOpenedToDungeon, _loadingOpenedToGame, _loadingOpenedToNextRoom,
        _loadingOpenedToBazar;  // closing overlays: board, deck screen, next room, shop
    Ref<GameObject> _title;     // text mesh with its shadow as first child
    Ref<GameObject> _buttonExit, _buttonInfo;
    std::vector<Ref<BoxCollider>> _buttons;  // the other touch controls
    Ref<KOTRIL_WinBlackCard> _blackCardsWin;
    Ref<KOTRIL_CardBlackProgressBar> _blackCardBar;
    Ref<GameObject> _roomParent;  // where the room view is made
    Template _templateAvatar;
    Template _templateMessageBox;        // the exit question; its parent hosts every box
    Template _templateMessageBoxNotice;  // the penguin notice
    Template _templateMessageBoxInfo;    // the information box
    Template _templateMessageBoxChest;   // the empty chest
    Template _templateForziere;
    Template _templateWinSpecialCard;  // chest prize pop-up
    Template _templateObjectFound;     // found-object pop-up
    Template _templateTutorial;        // its parent hosts every overlay
    Ref<GameObject> _boxParent, _tutorialParent, _popupParent;
    int _layerRoom = 0;  // the layer the game camera draws: the room and what stands in it

    // ---- state ----
    std::vector<Ref<GameObject>> _locatorsAvatar;
    Ref<GameObject> _messageBox;
    KOTRIL_DungeonMap* _map = nullptr;  // the kept maze model
    std::vector<Ref<GameObject>> _avatars;
    KOTRIL_DungeonMenu::Mission* _currentMission = nullptr;
    Ref<GameObject> _currentRoom;
    int _nextRoomX = -1, _nextRoomY = -1;
    Ref<GameObject> _tesoro;
    Ref<GameObject> _tutorial;
    int _avatarDefeated = 0, _avatarAlive = 0;
    bool _avatarBaloonShow = false;

    bool Enable() const { return _enable; }
    void Enable(bool value);
    const std::vector<Ref<GameObject>>& Avatars() const { return _avatars; }
    KOTRIL_DungeonRoom* Room() const;
    // Whether the maze record was found cut and rebuilt in this start (the scene is then loaded again).
    bool Rebuilt() const { return _rebuilt; }

    // ---- bound by the scene ----
    void ActivateGameAndInteraction();
    void HandleTutorial_OnTutorialFinished_TutorialDungeon();
    void OnInfo();
    void InfoOK();
    void OnExit();
    void ExitAccept();
    void ExitDecline();
    void OnBazarButton();
    void OnLoadBazar();
    void OnLoadGame();
    void OnLoadMenuDungeon();
    void OnOpenCloseToNextRoom();
    void OnSpecialCardWon(int typeCard);
    void OnMessageNewChallenge();
    void OnCloseAndWindDungeon();
    void KillAllPlayer();
    void HandleMessageBox_ErrorLoadDungeon();

    // ---- the room ----
    void EnableInteraction();
    void CreateAvatars();
    void SetDoors();
    void CreateTesoro();
    void ShowBaloon();
    // The door the player came in through, from the last room left; none from row or column 0.
    KOTRIL_DungeonDoor* EntryDoor() const;

    // ---- rewards (dungeon_main_rewards.cpp) ----
    void MissionKillAllCompletated();
    void MissionFindObjectCompletated();
    void HandleForziere_OnEventClosedPressed(KOTRIL_DungeonMapNode* room);
    void HandleForziere_OnEventPressed(KOTRIL_DungeonMapNode* room);
    void Handle_ObjectFoundTook();
    void HandleNoBonusMessage_OnOK();

    // The head picture the match shows for an opponent, or `current` when the opponent has none.
    static int RemoteAvatarHead(const KOTRIL_DungeonMapNodeAvatar& opponent, int current);
    // A dungeon statistic's stored key: the player's id before the name when the game state exists.
    static std::string StatisticKey(const std::string& name);
    // The target room count of a new maze for a mission type.
    static int RoomsFor(DungeonMissionType type);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void LoadMaze();
    void PlaceFigure(GameObject* figure, KOTRIL_DungeonMapNodeAvatar& opponent);
    GameObject* FreeLocator(const char* what);
    void PutOnRoomLayer(GameObject* g) const;
    // Moves the game camera to a world point (x and y).
    void PanTo(Vector3 at);
    // Moves the view as little as needed for the room's figures and chest to show whole.
    void KeepFiguresInView();
    GameObject* OpenTutorial(const std::vector<int>& texts, void (KOTRIL_DungeonMain::*onEnd)());
    void CloseTutorial(void (KOTRIL_DungeonMain::*onEnd)());
    GameObject* OpenBox(const Template& box);
    void CloseBox();
    void Blur(bool in);
    // Shows a pop-up made from the template over the screen's controls; null when none is made.
    GameObject* OpenPopup(const Template& popup);
    void ShowOverlay(const Ref<GameObject>& overlay);
    void LoadScene(const std::string& scene);
    bool Parameter(const char* name, bool* found = nullptr) const;

    // Interaction start, from the introduction on.
    void AfterIntroduction();
    void AfterBlackCard();
    void HandleTutorial_Introduction();
    void HandleTutorial_Closed();
    void HandleTutorial_Completed();
    void HandleTutorial_SpecialCardExp();
    void HandleTutorial_FirstBlackCard();
    void HandleMessageBox_Notice();
    void HandleAvatarPressed(KOTRIL_Avatar* figure);
    void HandleDoorOpen(KOTRIL_DungeonDoor* door, int x, int y);
    void HandleDoorClosed(KOTRIL_DungeonDoor* door, int x, int y);
    void HandleRoomUnLocked();
    void HandlePurchaserOpen();
    void HandlePurchaserClose();
    void Subscribe();
    void Unsubscribe();

    static Routine __openDoor(Ref<KOTRIL_DungeonMain> self);
    static Routine __presentBlackCard(Ref<KOTRIL_DungeonMain> self);

    bool _enable = false;
    bool _rebuilt = false;
    bool _subscribed = false;
    Ref<KOTRIL_BlackCardPrize> _blackCardPrize;
    static inline Ref<KOTRIL_DungeonMain> _instance;
};
