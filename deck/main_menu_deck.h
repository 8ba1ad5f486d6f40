/*
 * Declares the deck screen's component: the scene references it needs, the entry points for
 * buttons and transitions, the handlers for server, tutorial and box events, and the private
 * helpers they share. The handlers are public members because their addresses are registered with
 * events. At most one message box, one "match created" message and one tutorial are tracked at a
 * time, each by a Ref that is emptied when the object is closed.
 */
#pragma once
// The frame of the two deck scenes: the back, shop and play buttons, the check of the chosen cards,
// the creation of a challenge or the start of a match in every mode, the server's answers to it, two
// first-time tutorials and the closing transitions to the next scene with the hand-over it reads.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_DeckController;
class TouchItem;

class KOTRIL_MainMenuDeck : public Component {
public:
    // The closing transitions are objects already in the scene: Activate switches one on and logs
    // an error if it is not assigned.
    Ref<GameObject> _loadingClosing;
    Ref<GameObject> _loadingClosingToDungeon;
    Ref<GameObject> _loadingClosingToDungeonArena;
    Ref<GameObject> _loadingClosingToDungeonMenu;
    Ref<GameObject> _loadingClosingToBazar;
    Ref<GameObject> _loadingClosingToGame;
    Ref<GameObject> _loadingClosingToGameCerbero;
    // The three templates are instantiated on demand, and the results are kept in the private
    // references below.
    Template _templatesMessageBox;
    Template _templatesPartitaCreata;
    Template _templatesTutorialRight;
    // Entries may be empty; Enable and Disable skip them.
    std::vector<Ref<TouchItem>> _buttons;
    // This reference is switched on and off with the buttons and tells whether the deck was opened
    // for management. _deckController serves the scroll area and the removal of used special
    // cards. Both are tested for null separately.
    Ref<KOTRIL_DeckController> _controller;
    // Decides what OK on an error box does: true leaves for the main menu, false gives the input
    // back. The five-card box ignores it.
    bool _errorJumpToMainMenu = true;
    Ref<KOTRIL_DeckController> _deckController;

    void OnPressToGameButton();
    void OnPressBackButton();
    void OnBazarButton();
    void OnToMainMenu();
    void OnToBazar();
    void OnToDungeon();
    void OnToDungeonMenu();
    void OnToDungeonArena();
    void OnToGame();
    void OnToGameCerbero();
    void Disable();
    void Enable();
    void MessageBox(const std::string& error);
    void MessageBox5Cards(const std::string& error);

    void HandleServer_OnCreateMatchInviteSent(std::string matchID);
    void HandleServer_OnCreateMatchStartGame(std::string matchID);
    void HandleServer_OnCreateMatchError(std::string error);
    void HandleServer_OnSavedDeckError(std::string error);
    void HandleServer_OnPingDone();
    void HandleServer_OnPingError();
    void HandleTutorial_OnTutorialFinished_TutorialRennaAndBlackCards();
    void HandleMessagePartitaCreata_OnOK();
    void HandleTutorial_OnTutorialFinished_Tutorial();
    void HandleMessageBox_OnOK();
    void HandleMessageBox_OnOK_5Cards();

    // Read by tests and by the deck controller.
    GameObject* CurrentMessageBox() const { return _messageBox.Get(); }
    GameObject* CurrentMessagePartitaCreata() const { return _messagePartitaCreata.Get(); }
    GameObject* CurrentTutorial() const { return _tutorial.Get(); }
    // Stays -1 in dungeon, arena and offline play, which store their fixed id in the game data
    // only.
    int MatchIdCreated() const { return _matchIdCreated; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The routines are static and take a Ref, so that a component destroyed during a wait is
    // noticed and not used through a dangling this.
    static Routine __toMainMenu(Ref<KOTRIL_MainMenuDeck> self);
    static Routine __toBazar(Ref<KOTRIL_MainMenuDeck> self);
    static Routine __toDungeon(Ref<KOTRIL_MainMenuDeck> self);
    static Routine __toDungeonMenu(Ref<KOTRIL_MainMenuDeck> self);
    static Routine __toDungeonArena(Ref<KOTRIL_MainMenuDeck> self);
    static Routine __toGame(Ref<KOTRIL_MainMenuDeck> self);
    static Routine __toGameCerbero(Ref<KOTRIL_MainMenuDeck> self);
    static Routine __waitToExit(Ref<KOTRIL_MainMenuDeck> self);

    bool Blocked() const;
    void CreateMatch(const std::string& matchID);
    // ShowBox and CloseBox work as a pair and need the same handler; the same holds for
    // ShowTutorial and CloseTutorial.
    void ShowBox(const std::string& text, void (KOTRIL_MainMenuDeck::*onOK)());
    void CloseBox(void (KOTRIL_MainMenuDeck::*onOK)());
    GameObject* ShowTutorial(const std::vector<int>& pages, void (KOTRIL_MainMenuDeck::*onFinished)());
    void CloseTutorial(void (KOTRIL_MainMenuDeck::*onFinished)());
    static void Activate(const Ref<GameObject>& transition);
    static void RaiseCounter(const char* key);

    Ref<GameObject> _messageBox;
    Ref<GameObject> _messagePartitaCreata;
    Ref<GameObject> _tutorial;
    int _matchIdCreated = -1;
};
