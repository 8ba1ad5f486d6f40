/*
 * Runs one card match as a state machine that Update() steps once a frame. Loading is a chain: a
 * request goes out, the server's reply stores its data and sets the next state, and routines then
 * lay out the two sides one after the other. Each of the five rounds picks a pair of cards,
 * compares their powers, scores the result and puts the cards back. _state ties the steps,
 * handlers and routines together, so whoever finishes a piece of work sets it. A tutorial, a
 * message box or the way to the main menu holds all stepping.
 */
#include "battle/game_arcade.h"

#include <sstream>

#include "battle/beat_manager.h"
#include "battle/game_ui.h"
#include "battle/vibration_camera.h"
#include "cards/card_animations.h"
#include "cards/card_wrapper_entity.h"
#include "core/admob_manager.h"
#include "core/form_message_box.h"
#include "core/game_loading.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/model/italian.h"
#include "core/model/player.h"
#include "core/music_manager.h"
#include "core/records/card_properties.h"
#include "core/tutorial.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/audio_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/storage/player_prefs.h"
#include "server/server_callback.h"
#include "server/server_control.h"
#include "server/server_ping_www.h"

namespace {

constexpr const char* kVoiceReady = "04 Che la sfida";
constexpr const char* kCardsError = "Errore creazione carte!";
constexpr const char* kNoConnection = "Connessione assente!";
constexpr const char* kBoxCaption = "QV VADE VUVOVU";

// Gives null for a missing card as well as for one without the component, so callers need a single
// test.
KOTRIL_CardWrapperEntity* Wrapper(const Ref<GameObject>& card) {
    return card ? card->GetComponent<KOTRIL_CardWrapperEntity>() : nullptr;
}

KOTRIL_CardEntity* View(const Ref<GameObject>& card) {
    return card ? card->GetComponent<KOTRIL_CardEntity>() : nullptr;
}

// A missing card counts as idle; otherwise the states that wait for cards to settle would never
// end.
bool Busy(const Ref<GameObject>& card) {
    KOTRIL_CardWrapperEntity* w = Wrapper(card);
    return w && w->IsAction();
}

KOTRIL_GameBlackBackground* BlackBackground() {
    GameObject* o = GameObject::FindWithTag("GameBlackBackground");
    return o ? o->GetComponent<KOTRIL_GameBlackBackground>() : nullptr;
}

// Types outside 1 to 6 give null, which BeginRound() takes as no sound at all.
const char* CombatSound(KOTRIL_CardProperties::AAcard_Type type) {
    switch (static_cast<int>(type)) {
        case 1:
            return "Combat_Terrestri";
        case 2:
            return "Combat_AnfibiRettili";
        case 3:
            return "Combat_Acquatici";
        case 4:
            return "Combat_Volatili";
        case 5:
            return "Combat_Insetti";
        case 6:
            return "Combat_Preistorici";
        default:
            return nullptr;
    }
}

bool OfflineKind() {
    return KOTRIL_GameData::OFFLINE;
}

}  // namespace

// ---- Life ----------------------------------------------------------------------------------------------

void KOTRIL_GameArcade::Start() {
    _state = State::kWait;
    GameObject* cards = GameObject::Create("CARDS", GetGameObject());
    _cards = Ref<GameObject>(cards);
    _cardsPlayer = Ref<GameObject>(GameObject::Create("PLAYER", cards));
    _cardsOpponent = Ref<GameObject>(GameObject::Create("OPPONENT", cards));
    if (KOTRIL_GameLoading* loading = KOTRIL_GameLoading::Instance()) loading->SetMaxSteps(10);
    // The points live in the shared game data rather than in the match, so those of an earlier
    // match must be cleared here.
    if (KOTRIL_GameData* data = KOTRIL_GameData::Instance()) {
        data->PointsRemote(0);
        data->PointsLocal(0);
    }
    SceneManager::ReleaseUnusedResources();
    if (!OfflineKind()) {
        if (AdmobManager* ads = AdmobManager::_instance()) ads->RequestInterstitial();
    }
}

void KOTRIL_GameArcade::OnEnable() {
    using C = KOTRIL_ServerCallback;
    using G = KOTRIL_GameArcade;
    // Each subscription made here has its removal in OnDisable(). Add new ones in both places, or
    // an event could call a match that is disabled or gone.
    C::OnGameGetInfoBattle.Add(this, &G::HandleServer_OnGameGetInfoBattle);
    C::OnGameGetInfoBattleError.Add(this, &G::HandleServer_OnGameGetInfoBattleError);
    C::OnGameBattleDownloadedPlayerCards.Add(this, &G::HandleServer_OnGameBattleDownloadedLocalCards);
    C::OnGameBattleDownloadedPlayerCardsError.Add(this,
                                                  &G::HandleServer_OnGameBattleDownloadedPlayerCardsError);
    C::OnGameBattleDownloadedOpponentCards.Add(this, &G::HandleServer_OnGameBattleDownloadedRemoteCards);
    C::OnGameBattleDownloadedOpponentCardsError.Add(
        this, &G::HandleServer_OnGameBattleDownloadedOpponentCardsError);
    C::OnGameBattleSaveResultMatch.Add(this, &G::HandleServer_OnGameBattleSaveResultMatch);
    C::OnGameBattleSaveResultMatchError.Add(this, &G::HandleServer_OnGameBattleSaveResultMatchError);
    C::OnGameGetSpecialCard.Add(this, &G::HandleServer_OnGameGetSpecialCard);
    C::OnGameGetSpecialCardError.Add(this, &G::HandleServer_OnGameGetSpecialCardError);
    C::OnGameCloseMatch.Add(this, &G::HandleServer_OnGameCloseMatch);
    C::OnGameCloseMatchError.Add(this, &G::HandleServer_OnGameCloseMatchError);
    // OFFLINE is a global that can change while the match is enabled. The flag records what was
    // really subscribed, so OnDisable() undoes exactly that.
    _pingSubscribed = !OfflineKind();
    if (_pingSubscribed) KOTRIL_ServerPingWWW::OnPingError.Add(this, &G::HandleServer_OnPingError);
}

void KOTRIL_GameArcade::OnDisable() {
    using C = KOTRIL_ServerCallback;
    using G = KOTRIL_GameArcade;
    C::OnGameGetInfoBattle.Remove(this, &G::HandleServer_OnGameGetInfoBattle);
    C::OnGameGetInfoBattleError.Remove(this, &G::HandleServer_OnGameGetInfoBattleError);
    C::OnGameBattleDownloadedPlayerCards.Remove(this, &G::HandleServer_OnGameBattleDownloadedLocalCards);
    C::OnGameBattleDownloadedPlayerCardsError.Remove(this,
                                                     &G::HandleServer_OnGameBattleDownloadedPlayerCardsError);
    C::OnGameBattleDownloadedOpponentCards.Remove(this, &G::HandleServer_OnGameBattleDownloadedRemoteCards);
    C::OnGameBattleDownloadedOpponentCardsError.Remove(
        this, &G::HandleServer_OnGameBattleDownloadedOpponentCardsError);
    C::OnGameBattleSaveResultMatch.Remove(this, &G::HandleServer_OnGameBattleSaveResultMatch);
    C::OnGameBattleSaveResultMatchError.Remove(this, &G::HandleServer_OnGameBattleSaveResultMatchError);
    C::OnGameGetSpecialCard.Remove(this, &G::HandleServer_OnGameGetSpecialCard);
    C::OnGameGetSpecialCardError.Remove(this, &G::HandleServer_OnGameGetSpecialCardError);
    C::OnGameCloseMatch.Remove(this, &G::HandleServer_OnGameCloseMatch);
    C::OnGameCloseMatchError.Remove(this, &G::HandleServer_OnGameCloseMatchError);
    if (_pingSubscribed) KOTRIL_ServerPingWWW::OnPingError.Remove(this, &G::HandleServer_OnPingError);
    _pingSubscribed = false;
    // The tutorial's event is subscribed in EndLoading(), not in OnEnable(), and is still attached
    // here only if the match is disabled while the tutorial is open.
    if (_tutorial) {
        if (auto* t = _tutorial->GetComponent<KOTRIL_Tutorial>())
            t->OnTutorialFinished.Remove(this, &G::HandleTutorial_Finished);
    }
}

// ---- Per-frame step ------------------------------------------------------------------------------------

bool KOTRIL_GameArcade::Blocked() const {
    // While this returns true neither states nor the countdowns in StepMain() move; server replies
    // and routines can still change _state behind it.
    if (_tutorial) return true;
    if (_loadingToMainMenu && _loadingToMainMenu->ActiveSelf()) return true;
    return static_cast<bool>(_messageBox);
}

void KOTRIL_GameArcade::Update() {
    if (Blocked()) return;
    // Noted before the step to catch a state set by a handler or routine since the last frame, and
    // again after it for the step's own change. A state entered and left between two notes is not
    // recorded.
    NoteState();
    const int s = static_cast<int>(_state);
    // The steps are chosen by the number of the state, so a new state's value decides who handles
    // it: 18 to 75 are effects, 81 and up the ending, and the rest, 76 to 80 included, the main
    // course.
    if (s >= 18 && s <= 75)
        StepEffects();
    else if (s >= 81)
        StepEnd();
    else
        StepMain();
    NoteState();
}

void KOTRIL_GameArcade::NoteState() {
    const int s = static_cast<int>(_state);
    // Only changes are kept: a hundred frames in one state add one entry, while a state come back
    // to in a later round is added again.
    if (!_trace.empty() && _trace.back() == s) return;
    _trace.push_back(s);
    // Reached only on entering one of these two states, since repeats have returned above, so the
    // summary is not logged every frame.
    if (_state == State::kShowResult || _state == State::kWaitingActionAfterError) {
        Log::Info("Match states: " + StateTrace());
        if (KOTRIL_GameData* data = KOTRIL_GameData::Instance())
            Log::Info("Match score: " + std::to_string(data->PointsLocal()) + " - " +
                      std::to_string(data->PointsRemote()));
    }
}

std::string KOTRIL_GameArcade::StateTrace() const {
    std::ostringstream out;
    // The blank goes before every entry but the first: 3, 4, 3 becomes "3 4 3".
    for (size_t i = 0; i < _trace.size(); ++i) out << (i ? " " : "") << _trace[i];
    return out.str();
}

void KOTRIL_GameArcade::StepMain() {
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance();
    switch (_state) {
        case State::kWait: {
            // Two waits in a row: first for the game properties, then for the _waiting countdown,
            // which does not start before they are loaded.
            auto properties = KOTRIL_GameProperties::Instance();
            if (!properties || !properties->IsLoaded()) return;
            if (_waiting > 0) {
                _waiting -= Time::deltaTime;
                return;
            }
            // Set before the request, because the reply may arrive inside the call and move on to
            // kDownloadCardPlayer; assigning afterwards would throw the match back to waiting for
            // its opponent.
            _state = State::kGetIdOpponent;
            if (KOTRIL_GameLoading* loading = KOTRIL_GameLoading::Instance()) loading->NextSteps();
            if (server && data) server->Game_GetInfoBattle(std::to_string(data->MatchId()));
            return;
        }
        case State::kPrepareBattleGround:
            // The waiting state comes first, so that a routine ending at once keeps the state it
            // sets, and so that the next frame does not start a second routine.
            _state = State::kWaitingPlayerCards;
            StartRoutine(__createPlayerCards());
            if (KOTRIL_GameLoading* loading = KOTRIL_GameLoading::Instance()) loading->NextSteps();
            return;
        case State::kErrorPlayerCards:
        case State::kErrorOpponentCards:
            // Leaving the error state in the same step means the box is opened once, not on every
            // frame.
            ShowErrorBox(kCardsError, 1);
            _state = State::kGameError;
            return;
        case State::kCreatedPlayerCards:
            // The opponent's side is laid out only after the player's is complete, so the two
            // routines never run together from here.
            _state = State::kCreateOpponentCards;
            StartRoutine(__createOpponentCards());
            if (KOTRIL_GameLoading* loading = KOTRIL_GameLoading::Instance()) loading->NextSteps();
            return;
        case State::kCreatedOpponentCards:
            if (KOTRIL_GameLoading* loading = KOTRIL_GameLoading::Instance()) loading->Hide();
            _state = State::kWaitingLoading;
            return;
        case State::kWaitingLoading:
            // Hide() above only begins the closing. As long as the loading screen still has an
            // instance the match has not started and nobody is told so.
            if (KOTRIL_GameLoading::Instance()) return;
            Pronti();
            OnGameStarted.Raise();
            _state = State::kGame;
            return;
        // Lasts a single step: it picks the music and then the way in. With black cards on the
        // local side their check comes before the first round.
        case State::kGame:
            if (KOTRIL_GameData::DUNGEONMODE || KOTRIL_GameData::ARENAMODE) {
                KOTRIL_MusicManager::Dungeon();
                if (KOTRIL_ITALIAN::IsItalian())
                    Util_AudioManager::VolumeMusic(KOTRIL_MusicManager::kVolumeHall);
            } else {
                KOTRIL_MusicManager::Battle();
            }
            _state =
                _blackCardsLocal.empty() ? State::kActionChooseCards : State::kActionCheckBlackCardCaosLocal;
            return;
        case State::kActionChooseCards:
            // No round begins over the spoken "ready" line. Where it is not played, this does not
            // hold anything up.
            if (Util_AudioManager::IsSfxPlay(kVoiceReady)) return;
            // Looked at only between rounds, so a skip asked for in mid-round lets that round
            // finish first.
            if (_skipGameAndWin || _skipGameAndLose) {
                SkipEnding();
                return;
            }
            BeginRound();
            return;
        case State::kActionWaitingCards:
            if (Busy(_currentCardLocal) || Busy(_currentCardRemote)) return;
            // Assigned anew in every round, so the checks that follow start from the local list
            // again and not from what the last round left.
            _blackCardsInUse = _blackCardsLocal;
            _state = State::kActionCheckBlacksCardPlayer;
            return;
        case State::kActionAttack:
            Clash();
            return;
        case State::kActionWaitingAttack:
            // Both cards must have finished the attack, as the next line may change the record and
            // picture they show. The winner is already fixed in the loser flags, so giving records
            // back cannot alter the score.
            if (Busy(_currentCardLocal) || Busy(_currentCardRemote)) return;
            RestoreLentRecords();
            if (_animalsBeat) {
                if (auto* beat = _animalsBeat->GetComponent<KOTRIL_BeatManager>()) beat->Hide();
            }
            _state = State::kActionResult;
            return;
        case State::kActionResult:
            Scoring();
            return;
        case State::kActionCardReturnToPack: {
            // Scoring() sets this pause to half a second, about 30 frames at 60 a second, which
            // leaves the result on view before the cards go back.
            _waiting -= Time::deltaTime;
            if (_waiting > 0) return;
            if (auto* w = Wrapper(_currentCardLocal)) w->EndAction();
            if (auto* w = Wrapper(_currentCardRemote)) w->EndAction();
            for (auto* list : {&_playerCards, &_opponentCards}) {
                for (const Ref<GameObject>& card : *list) {
                    // The two fighting cards were never reduced by BeginRound(), so only the
                    // others are brought back to size.
                    if (card == _currentCardLocal || card == _currentCardRemote) continue;
                    if (auto* w = Wrapper(card)) w->ToNormalSize();
                }
            }
            _state = State::kActionCartWaitingReturnToPack;
            return;
        }
        case State::kActionCartWaitingReturnToPack:
            // Waits for all cards of both sides, not just the pair, since the others were sent
            // back to normal size in the step before.
            for (auto* list : {&_playerCards, &_opponentCards}) {
                for (const Ref<GameObject>& card : *list)
                    if (Busy(card)) return;
            }
            // The index runs from 0 to 4. After the fifth round it becomes 5 and the result is
            // saved in place of another round.
            ++_currentCardIndex;
            if (_currentCardIndex < 5)
                _state = State::kActionChooseCards;
            else
                SaveResultMatch();
            return;
        default:
            // Waiting states: an event handler or a routine moves them on.
            return;
    }
}

// ---- Rounds --------------------------------------------------------------------------------------------

void KOTRIL_GameArcade::BeginRound() {
    // As an unsigned number a negative index would turn huge, so the size checks below refuse it
    // as well.
    const size_t r = static_cast<size_t>(_currentCardIndex);
    if (r >= _playerCards.size() || r >= _opponentCards.size() || r >= _playerPropertiesCards.size() ||
        r >= _opponentPropertiesCards.size()) {
        // The layout refuses short sides; this only guards a list a later step shortened.
        Log::Error("Match: no card for round " + std::to_string(r));
        ShowErrorBox(kCardsError, 1);
        _state = State::kGameError;
        return;
    }
    // Cards and properties are parallel lists: entry r of each belongs to round r. Whatever
    // reorders or shortens one must do the same to its partner.
    _currentCardLocal = _playerCards[r];
    _currentCardPlayerProperties = _playerPropertiesCards[r];
    _currentCardRemote = _opponentCards[r];
    _currentCardOpponentProperties = _opponentPropertiesCards[r];

    KOTRIL_CardEntity* localView = View(_currentCardLocal);
    // The sound follows the local card's type alone; the opponent's type plays no part in it.
    if (localView && localView->Properties()) {
        if (const char* sound = CombatSound(localView->Properties()->Type())) Util_AudioManager::Play(sound);
    }
    if (auto* veil = BlackBackground()) veil->Show();

    // The marks are optional, and only their height is used. A card at (2, -3, 0) with a mark at y
    // -1 acts towards (2, -1, 0); without a mark the target is the card's own place.
    GameObject* marks = _actionsLocators.Get();
    GameObject* markPlayer = marks ? marks->Find("LocBeginActionPlayer") : nullptr;
    GameObject* markOpponent = marks ? marks->Find("LocBeginActionOpponent") : nullptr;
    if (auto* w = Wrapper(_currentCardLocal)) {
        const Vector3 start = _currentCardLocal->transform.Position();
        const float y = markPlayer ? markPlayer->transform.Position().y : start.y;
        w->BeginAction(start, {start.x, y, start.z});
    }
    if (auto* w = Wrapper(_currentCardRemote)) {
        KOTRIL_CardEntity* remoteView = View(_currentCardRemote);
        // An opponent's card that is marked as turned goes back to the identity rotation before
        // its action begins.
        if (remoteView && remoteView->_turned) w->Turn(CardRotation::Identity());
        const Vector3 start = _currentCardRemote->transform.Position();
        const float y = markOpponent ? markOpponent->transform.Position().y : start.y;
        w->BeginAction(start, {start.x, y, start.z});
    }
    // All cards outside the pair step back in size for the round; kActionCardReturnToPack undoes
    // this.
    for (auto* list : {&_playerCards, &_opponentCards}) {
        for (const Ref<GameObject>& card : *list) {
            if (card == _currentCardLocal || card == _currentCardRemote) continue;
            if (auto* w = Wrapper(card)) w->ToReducedSize();
        }
    }
    _state = State::kActionWaitingCards;
}

void KOTRIL_GameArcade::Clash() {
    KOTRIL_CardWrapperEntity* local = Wrapper(_currentCardLocal);
    KOTRIL_CardWrapperEntity* remote = Wrapper(_currentCardRemote);
    // Read before the hits below, so nothing Hit() does to a card can change who wins. A missing
    // card fights with power 0.
    const int localPower = local ? local->Power() : 0;
    const int remotePower = remote ? remote->Power() : 0;
    if (local && remote) {
        remote->Hit(local);
        local->Hit(remote);
    }
    // The winner attacks with 10 and the loser with 9: powers 7 and 5 give 10 and 9, powers 5 and
    // 7 give 9 and 10, and a draw of 6 and 6 gives 10 to both.
    int localSeq = 10;
    int remoteSeq = 9;
    if (localPower > remotePower) {
        _loserLocal = false;
        _loserRemote = true;
    } else {
        // This branch covers defeat and draw. At 5 against 7 only the local side loses; at 6
        // against 6 both flags are set, which is how Scoring() knows a draw.
        _loserLocal = true;
        _loserRemote = localPower == remotePower;
        localSeq = localPower < remotePower ? 9 : 10;
        remoteSeq = 10;
    }
    if (_currentCardLocal) {
        if (auto* a = _currentCardLocal->GetComponent<KOTRIL_CardAnimations>()) a->Attack(localSeq);
    }
    if (_currentCardRemote) {
        if (auto* a = _currentCardRemote->GetComponent<KOTRIL_CardAnimations>()) a->Attack(remoteSeq);
    }
    if (_animalsBeat) {
        if (auto* beat = _animalsBeat->GetComponent<KOTRIL_BeatManager>()) {
            KOTRIL_CardEntity* lv = View(_currentCardLocal);
            KOTRIL_CardEntity* rv = View(_currentCardRemote);
            using G = KOTRIL_CardProperties::AAcard_Grender;
            // The tests are opposite on the two sides: the local animal is mirrored when male, the
            // remote one when female. Two males, or two females, therefore appear with just one of
            // them mirrored.
            const bool flipLocate = lv && lv->Properties() && lv->Properties()->Grender() == G::kMale;
            const bool flipRemote = rv && rv->Properties() && rv->Properties()->Grender() == G::kFemale;
            beat->Show(lv ? lv->Animal() : nullptr, rv ? rv->Animal() : nullptr, flipLocate, flipRemote);
        }
    }
    _state = State::kActionWaitingAttack;
}

// A kept original means that the card is showing a lent record. Clearing it marks the record as
// returned, so calling this again, or in a round without lending, changes nothing.
void KOTRIL_GameArcade::RestoreLentRecords() {
    if (_originalCardPropertiesLocal) {
        if (KOTRIL_CardEntity* v = View(_currentCardLocal)) {
            v->SetProperties(_originalCardPropertiesLocal);
            v->SetAnimal(_originalCardPropertiesLocal, true);
        }
        _originalCardPropertiesLocal.reset();
    }
    if (_originalCardPropertiesRemote) {
        if (KOTRIL_CardEntity* v = View(_currentCardRemote)) {
            // The opponent's card keeps the scale it has on the table.
            const Vector3 scale = v->OriginalScale();
            v->SetProperties(_originalCardPropertiesRemote);
            v->SetAnimal(_originalCardPropertiesRemote, true);
            // Put back last, after the calls that may have set another original scale.
            v->OriginalScale(scale);
        }
        _originalCardPropertiesRemote.reset();
    }
}

// Turns the flags left by Clash() into sounds, card results and points. It adds exactly one entry
// to _victoriesCard per call, so the list stays in step with the rounds played.
void KOTRIL_GameArcade::Scoring() {
    KOTRIL_CardWrapperEntity* local = Wrapper(_currentCardLocal);
    KOTRIL_CardWrapperEntity* remote = Wrapper(_currentCardRemote);
    KOTRIL_GameUI* ui = KOTRIL_GameUI::Instance();
    if (_loserLocal && _loserRemote) {
        // A draw is entered as true, just like a win, so this list alone cannot tell the two
        // apart; the points go through AddDrawPoints() instead.
        _victoriesCard.push_back(true);
        if (local) local->ResultSuccessed();
        if (remote) remote->ResultSuccessed();
        Util_AudioManager::Play("OttieniPunto");
        if (ui) ui->AddDrawPoints();
    } else if (_loserLocal) {
        Util_AudioManager::Play("PerdiPunto");
        _victoriesCard.push_back(false);
        if (local) local->ResultFailed();
        // The camera shakes only when the local player loses the round.
        KOTRIL_VibrationCamera::Vibration();
        if (remote) remote->ResultSuccessed();
        if (ui) ui->AddPointsRemote();
    } else {
        Util_AudioManager::Play("OttieniPunto");
        _victoriesCard.push_back(true);
        if (local) local->ResultSuccessed();
        if (ui) ui->AddPointsLocal();
        if (remote) remote->ResultFailed();
    }
    if (auto* veil = BlackBackground()) veil->Hide();
    // Counted down in kActionCardReturnToPack, the state set next; no card moves back before it
    // has run out.
    _waiting = 0.5f;
    _state = State::kActionCardReturnToPack;
}

// ---- Ready step ----------------------------------------------------------------------------------------

void KOTRIL_GameArcade::EndLoading() {
    if (KOTRIL_ITALIAN::IsItalian()) Util_AudioManager::VolumeMusic(KOTRIL_MusicManager::kVolumeBattle);
    if (PlayerPrefs::GetInt("_tutorial5", 0) <= 0 || _checkTutorial) {
        // The tutorial is marked as seen before it is created, so it is tried once even if the
        // template turns out to be missing. _checkTutorial brings it up regardless of the mark.
        PlayerPrefs::SetInt("_tutorial5", 1);
        if (GameObject* o = Instantiate(_templateTutorial)) {
            if (auto* t = o->GetComponent<KOTRIL_Tutorial>()) {
                t->AddTexts({3040, 3041});
                _tutorial = Ref<GameObject>(o);
                t->OnTutorialFinished.Add(this, &KOTRIL_GameArcade::HandleTutorial_Finished);
                // Returns without the "ready" call, which HandleTutorial_Finished() makes once the
                // player is through.
                return;
            }
            // A copy without the tutorial component could never report its end, so it is removed
            // and the match goes on as if there were none.
            Object::Destroy(o);
        }
    }
    Pronti();
}

void KOTRIL_GameArcade::HandleTutorial_Finished() {
    if (_tutorial) {
        if (auto* t = _tutorial->GetComponent<KOTRIL_Tutorial>())
            t->OnTutorialFinished.Remove(this, &KOTRIL_GameArcade::HandleTutorial_Finished);
    }
    // Blocked() looks at this reference, so clearing it lets Update() step the match again.
    _tutorial.Reset();
    Pronti();
}

void KOTRIL_GameArcade::Pronti() {
    // kActionChooseCards waits for this very sound to end, so the voice delays the first round in
    // Italian only.
    if (KOTRIL_ITALIAN::IsItalian()) Util_AudioManager::Play(kVoiceReady);
    if (_prontMessage) _prontMessage->SetActive(true);
}

// ---- Message boxes and server events -------------------------------------------------------------------

KOTRIL_FormMessageBox* KOTRIL_GameArcade::MessageBox(const std::string& message, int priority) {
    GameObject* o = Instantiate(_templatesMessageBox);
    if (!o) {
        Log::Error("Match: no message box template for \"" + message + "\"");
        return nullptr;
    }
    // Blocked() tests this reference, so the match stands still for as long as the box exists.
    _messageBox = Ref<GameObject>(o);
    o->SetActive(true);
    auto* box = o->GetComponent<KOTRIL_FormMessageBox>();
    if (!box) return nullptr;
    box->setCaption(kBoxCaption);
    box->setText(message);
    box->Priority(priority);
    // The match's boxes are answered with OK alone.
    box->HideNO();
    return box;
}

void KOTRIL_GameArcade::ShowErrorBox(const std::string& text, int priority) {
    KOTRIL_FormMessageBox* box = MessageBox(text, priority);
    if (!box) return;
    // Kept apart from _messageBox so that the OK handler can find the form again and unsubscribe
    // from it.
    _errorBox = Ref<KOTRIL_FormMessageBox>(box);
    box->OnOK.Add(this, &KOTRIL_GameArcade::HandleMessage_GameErrorOnOK);
}

void KOTRIL_GameArcade::HandleMessage_GameErrorOnOK() {
    if (_errorBox) _errorBox->OnOK.Remove(this, &KOTRIL_GameArcade::HandleMessage_GameErrorOnOK);
    _errorBox.Reset();
    // With this object active Blocked() stays true after the box has closed, so no further round
    // runs on the way to the menu.
    if (_loadingToMainMenu) _loadingToMainMenu->SetActive(true);
}

void KOTRIL_GameArcade::HandleServer_OnPingError() {
    // Subscribed in online matches only. The box gets priority 10, where the other errors of the
    // match get 1.
    ShowErrorBox(kNoConnection, 10);
}

void KOTRIL_GameArcade::HandleServer_OnGameGetInfoBattle(int user_id1, std::string user_name1, int user_id2,
                                                         std::string user_name2) {
    (void)user_id2;
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    if (!data) return;
    const int me = data->Player() ? data->Player()->GetID() : -1;
    // The reply names both players in either order, so the opponent is whoever does not carry our
    // id. With id 7, a reply of 7 "A" and 9 "B" gives "B". Without a local player the id is -1 and
    // the first name is normally taken.
    data->PlayerRemoteName(user_id1 == me ? user_name2 : user_name1);
    // In the arena the opponent is a dungeon enemy, whose own name replaces the one from the
    // reply. Each pointer on the way is tested because an arena match may have no enemy set.
    if (KOTRIL_GameData::ARENAMODE && KOTRIL_GameData::DungeonArenaCurrentEnemy &&
        KOTRIL_GameData::DungeonArenaCurrentEnemy->_data)
        data->PlayerRemoteName(KOTRIL_GameData::DungeonArenaCurrentEnemy->_data->_name);
    // Offline the reply may come within the request: the state moves on first.
    _state = State::kDownloadCardPlayer;
    if (KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance())
        server->Game_GetCardsForBattlePlayer(std::to_string(data->MatchId()),
                                             std::to_string(data->IdPlayerLocal()));
}

void KOTRIL_GameArcade::HandleServer_OnGameBattleDownloadedLocalCards(std::string args) {
    // The player's cards are stored before the opponent's are asked for, since that reply may come
    // within the request and send the match on to the layout, which needs both sides.
    GameDeck_AddLocalCards(std::move(args));
    _state = State::kDownloadCardOpponent;
    if (KOTRIL_GameData* data = KOTRIL_GameData::Instance()) {
        if (KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance())
            server->Game_GetCardsForBattleOpponent(std::to_string(data->MatchId()),
                                                   std::to_string(data->IdPlayerRemote()));
    }
}

void KOTRIL_GameArcade::HandleServer_OnGameBattleDownloadedRemoteCards(std::string args) {
    GameDeck_AddRemoteCards(std::move(args));
    // End of the download chain: the next main step finds this state and starts laying out the
    // player's cards.
    _state = State::kPrepareBattleGround;
}

// Like the other error replies, this leaves _state alone. The open box stops the stepping, and its
// OK button leads to the main menu, so a failed request is not repeated from here.
void KOTRIL_GameArcade::HandleServer_OnGameGetInfoBattleError(std::string error) {
    ShowErrorBox(error, 1);
}
void KOTRIL_GameArcade::HandleServer_OnGameBattleDownloadedPlayerCardsError(std::string error) {
    ShowErrorBox(error, 1);
}
void KOTRIL_GameArcade::HandleServer_OnGameBattleDownloadedOpponentCardsError(std::string error) {
    ShowErrorBox(error, 1);
}
// A result that could not be saved ends the same way, with the server's own text in the box.
void KOTRIL_GameArcade::HandleServer_OnGameBattleSaveResultMatchError(std::string error) {
    ShowErrorBox(error, 1);
}
void KOTRIL_GameArcade::HandleServer_OnGameCloseMatchError(std::string error) {
    ShowErrorBox(error, 1);
}
void KOTRIL_GameArcade::HandleServer_OnGameGetSpecialCardError(std::string error) {
    ShowErrorBox(error, 1);
}
void KOTRIL_GameArcade::HandleServer_OnGameBattleSaveResultMatch() {}
void KOTRIL_GameArcade::HandleServer_OnGameCloseMatch() {}
void KOTRIL_GameArcade::HandleServer_OnGameGetSpecialCard(std::string args) {
    (void)args;
}
