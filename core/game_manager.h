#pragma once
// The kept game manager of "Boot": creates the request dispatcher, counts down to the first screen and
// follows the picture download and the deck requests.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_GameManager : public Component {
public:
    enum class State : int {
        kUnknow = 0,
        kLoadMainMenu = 1,
        kGameStart = 2,
        kGameCheckPlayer = 3,
        kGameLoginPlayer = 4,
        kGameCreatedPlayer = 5,
        kGameCheckDeck = 6,
        kGameCreatedDeck = 7,
        kGameSaveDeck = 8,
        kGameMenu = 9,
        kGame = 10,
        kGameError = 11,
    };

    static Ref<KOTRIL_GameManager> Instance() { return _instance; }
    // Raised by the match once per match when its rounds are about to begin; the match declares it as
    // KOTRIL_GameArcade::OnGameStarted, so the manager listens without including the match.
    static inline ClassEvent<> OnMatchStarted;
    static bool IsOperatorVers() { return _instance && _instance->_IsOperatorVers; }

    bool _IsOperatorVers = false;
    bool _loadMainMenu = true;
    std::string _nextLevel = "MainMenu";
    Template _serverControl;
    float _timeToMainMenu = 4;

    State GetState() const { return _state; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void ImagesDownloaded(int count);
    void ImagesError();
    void LoadedDeck(std::string args);
    void SavedDeck();
    void CreatedNewDeck(std::string args);
    void GameStarted();

    static inline Ref<KOTRIL_GameManager> _instance;
    State _state = State::kUnknow;
};
