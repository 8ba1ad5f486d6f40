/*
 * Keeps one manager alive across scenes and tracks the game's progress as a state machine. Update
 * handles the steps that depend on time or on the player's data, while server, download and match
 * events set the state directly from their handlers. After the countdown the state rests at
 * kGameStart until such an event arrives. A deck takes one of two paths, load or create and save,
 * and both end in kGameCreatedDeck, which Update turns into kGameMenu.
 */
#include "core/game_manager.h"

#include <cstdlib>
#include <exception>

#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "foundation/float.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/services/device.h"
#include "server/server_callback.h"
#include "server/server_control.h"
#include "server/server_download_cards.h"

void KOTRIL_GameManager::Awake() {
    // A later scene may bring its own manager; it removes itself, so the first one keeps its state
    // and its place in Instance.
    if (_instance) {
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    SceneManager::DontDestroyOnLoad(GetGameObject());
}

void KOTRIL_GameManager::OnEnable() {
    KOTRIL_ServerCallback::OnCreatedNewDeck.Add(this, &KOTRIL_GameManager::CreatedNewDeck);
    KOTRIL_ServerCallback::OnLoadedDeck.Add(this, &KOTRIL_GameManager::LoadedDeck);
    KOTRIL_ServerCallback::OnSavedDeck.Add(this, &KOTRIL_GameManager::SavedDeck);
    KOTRIL_ServerDownloadCards::OnImagesDownloaded.Add(this, &KOTRIL_GameManager::ImagesDownloaded);
    KOTRIL_ServerDownloadCards::OnImagesError.Add(this, &KOTRIL_GameManager::ImagesError);
    OnMatchStarted.Add(this, &KOTRIL_GameManager::GameStarted);
    Device::KeepScreenAwake(true);
    Device::SetFullScreen();
}

// Mirrors OnEnable entry by entry. The events are static and outlive this object, so a handler
// added there must also be removed here.
void KOTRIL_GameManager::OnDisable() {
    KOTRIL_ServerCallback::OnCreatedNewDeck.Remove(this, &KOTRIL_GameManager::CreatedNewDeck);
    KOTRIL_ServerCallback::OnLoadedDeck.Remove(this, &KOTRIL_GameManager::LoadedDeck);
    KOTRIL_ServerCallback::OnSavedDeck.Remove(this, &KOTRIL_GameManager::SavedDeck);
    KOTRIL_ServerDownloadCards::OnImagesDownloaded.Remove(this, &KOTRIL_GameManager::ImagesDownloaded);
    KOTRIL_ServerDownloadCards::OnImagesError.Remove(this, &KOTRIL_GameManager::ImagesError);
    OnMatchStarted.Remove(this, &KOTRIL_GameManager::GameStarted);
}

void KOTRIL_GameManager::Start() {
    _state = State::kLoadMainMenu;
    if (_serverControl) Instantiate(_serverControl);
}

void KOTRIL_GameManager::Update() {
    switch (_state) {
        case State::kLoadMainMenu:
            _timeToMainMenu -= Time::deltaTime;
            if (_timeToMainMenu <= 0) {
                // The state changes before the load is requested, so the countdown branch runs out
                // once and the scene is not loaded again on the next frame. Without _loadMainMenu
                // the state still moves on.
                _state = State::kGameStart;
                if (_loadMainMenu) SceneManager::LoadScene(_nextLevel);
            }
            break;
        case State::kGameCheckPlayer: {
            auto* data = KOTRIL_GameData::Instance();
            if (data && data->Player()) _state = State::kGameLoginPlayer;
            break;
        }
        case State::kGameLoginPlayer: {
            auto* data = KOTRIL_GameData::Instance();
            if (data && data->Player() && data->Player()->GetID() != 0) _state = State::kGameCreatedPlayer;
            break;
        }
        // Passes straight on to the deck check. Update has no case for kGameCheckDeck, so from
        // there only an event handler moves the state.
        case State::kGameCreatedPlayer:
            _state = State::kGameCheckDeck;
            break;
        case State::kGameCreatedDeck:
            _state = State::kGameMenu;
            break;
        default:
            break;
    }
}

// Asks for the deck once the pictures are there: player 42 leads to Deck_Load("42"), and
// LoadedDeck continues when the answer comes. A missing player counts as -1.
void KOTRIL_GameManager::ImagesDownloaded(int /*count*/) {
    _state = State::kGameCheckDeck;
    auto* data = KOTRIL_GameData::Instance();
    int id = data && data->Player() ? data->Player()->GetID() : -1;
    // The download can end before the logon: asking then would name no player.
    if (id < 0) {
        Log::Info("Pictures downloaded before the logon: the deck is loaded by the hall's logon");
        return;
    }
    if (auto* control = KOTRIL_ServerControl::Instance()) control->Deck_Load(std::to_string(id));
}

void KOTRIL_GameManager::ImagesError() {}

// The state advances even without a player; the rest only logs the cards. A card's _name must hold
// a text number.
void KOTRIL_GameManager::LoadedDeck(std::string /*args*/) {
    _state = State::kGameCreatedDeck;
    auto* data = KOTRIL_GameData::Instance();
    if (!data || !data->Player()) return;
    for (const auto& card : data->Player()->Deck().Cards()) {
        if (!card) continue;
        int number = 0;
        try {
            number = Float::ParseInt32(card->_name);
        } catch (const std::exception& e) {
            // A name that does not parse costs only its own log line; the loop goes on with the
            // next card.
            Log::Warning(std::string(e.what()) + " => " + card->ToString());
            continue;
        }
        DebugConsole::Log("* created card " + Util_Texts::getText(number));
    }
}

void KOTRIL_GameManager::SavedDeck() {
    _state = State::kGameCreatedDeck;
    DebugConsole::Log("* Deck saved on server");
}

// Saves the new deck straight away. The state stays at kGameSaveDeck until SavedDeck hears the
// server's answer.
void KOTRIL_GameManager::CreatedNewDeck(std::string /*args*/) {
    _state = State::kGameSaveDeck;
    auto* data = KOTRIL_GameData::Instance();
    if (!data || !data->Player()) return;
    if (auto* control = KOTRIL_ServerControl::Instance())
        control->Deck_Save(data->Player()->Deck().ToString());
}

void KOTRIL_GameManager::GameStarted() {
    _state = State::kGame;
}
