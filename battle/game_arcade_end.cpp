// The end of the match: the result saved, the result panel, experience for the player's five cards,
// counters and statistics, the special-card prize, the bot check, the coins, the black-card uses and
// the way out (states 81 to 102), with the skip, share and continue buttons.
#include <string>

#include "battle/game_arcade.h"
#include "battle/game_end_objects.h"
#include "battle/game_hud_parts.h"
#include "battle/game_result.h"
#include "battle/game_ui.h"
#include "battle/match_end_bot_reply.h"
#include "battle/match_end_counters.h"
#include "battle/match_end_offline.h"
#include "battle/match_end_rules.h"
#include "core/admob_manager.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/model/italian.h"
#include "core/model/player.h"
#include "core/tutorial.h"
#include "dungeon/model/dungeon_missions.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/tween_move.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/formats/number.h"
#include "platform/storage/player_prefs.h"
#include "server/request.h"
#include "server/server_control.h"
#include "shop/pieces/add_coins_popup.h"

namespace {

using Rules = KOTRIL_MatchEndRules;

// Longest wait for the deck on the way out. After it the exit goes on with a warning, so a silent
// server cannot keep the player in the match.
constexpr float kDeckLoadSeconds = 5.0f;

KOTRIL_CardEntity* View(const Ref<GameObject>& card) {
    return card ? card->GetComponent<KOTRIL_CardEntity>() : nullptr;
}

// Gives -1 without game data; the counter request tests for a negative ID and is then not sent.
int Pid() {
    const KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    return data ? data->IdPlayerLocal() : -1;
}

int PointsLocal() {
    const KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    return data ? data->PointsLocal() : 0;
}

int PointsRemote() {
    const KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    return data ? data->PointsRemote() : 0;
}

// Worked out anew from the stored points at each call, so SkipEnding must write its points before
// anything asks for the outcome.
Rules::Outcome Outcome() {
    return Rules::OutcomeOf(PointsLocal(), PointsRemote());
}

// May be null, so a direct reader needs its own default, as CountersStep has.
const KOTRIL_GameProperties* Tuning() {
    return KOTRIL_GameProperties::Instance().Get();
}

// Empty outside a mission, which WayOutScene receives as it is.
std::optional<DungeonMissionType> MissionType() {
    const auto* mission = KOTRIL_DungeonMissions::CurrentMission();
    return mission ? std::optional<DungeonMissionType>(mission->_type) : std::nullopt;
}

}  // namespace

// ---- Saving the result ---------------------------------------------------------------------------------

void KOTRIL_GameArcade::SaveResultMatch() {
    // The panel is optional: without one _gameResult is not set here, and StepWaitResult does not
    // wait for an empty reference.
    if (GameObject* panel = Instantiate(_templatesResult, GetGameObject()))
        _gameResult = Ref<GameObject>(panel);
    _state = State::kShowResult;
    const Rules::Kind kind = Rules::Kind::Current();
    const bool skipEnding = _skipGameAndWin || _skipGameAndLose;
    // Stands before the online test below, so mission results are counted in offline matches too.
    // The skip flag tells the counters that the score was not played out.
    KOTRIL_MatchEndCounters::RecordMissionOutcome(PointsLocal(), PointsRemote(), kind, skipEnding);
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    // The result goes to the server just for online kinds, and the points are sent as text as they
    // stand at this moment.
    if (!data || !kind.Online()) return;
    if (KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance()) {
        server->Game_SaveResultMatch(std::to_string(data->MatchId()), std::to_string(data->IdPlayerLocal()),
                                     std::to_string(data->IdPlayerRemote()),
                                     std::to_string(data->PointsLocal()),
                                     std::to_string(data->PointsRemote()));
    }
}

// Ends a match without playing the rounds: 0-5 for a skipped loss, 5-0 otherwise. If both flags
// are set, the loss decides.
void KOTRIL_GameArcade::SkipEnding() {
    if (KOTRIL_GameData* data = KOTRIL_GameData::Instance()) {
        data->PointsLocal(_skipGameAndLose ? 0 : 5);
        data->PointsRemote(_skipGameAndLose ? 5 : 0);
    }
    // No round scores these points: the score panel is told of them here, or it keeps the rounds' score.
    if (KOTRIL_GameUI* ui = KOTRIL_GameUI::Instance()) ui->ShowPoints();
    // Comes last because it reads the points written above.
    SaveResultMatch();
}

// ---- The steps -----------------------------------------------------------------------------------------

void KOTRIL_GameArcade::StepEnd() {
    switch (_state) {
        case State::kShowResult:
            _state = State::kWaitResult;
            return;
        case State::kWaitResult:
            StepWaitResult();
            return;
        case State::kActionEndMatch:
            StepEndMatch();
            return;
        case State::kActionEndMatchChooseCard:
            StepChooseCard();
            return;
        case State::kActionEndMatchMovedToCenter:
            StepAddExp();
            return;
        case State::kActionEndMatchAddExp: {
            KOTRIL_CardEntity* view = View(_currentCardToAddExp);
            // The one-second pause set in StepAddExp begins to run after the experience animation
            // has finished.
            if (view && view->IsAddExperience()) return;
            _waiting -= Time::deltaTime;
            // A player who already asked to leave does not wait for each card's pause.
            if (_waiting > 0 && !_exitStarted) return;
            if (view) view->MoveToOriginalPosition();
            _state = State::kActionEndMatchMoveToOriginal;
            return;
        }
        case State::kActionEndMatchMoveToOriginal: {
            KOTRIL_CardEntity* view = View(_currentCardToAddExp);
            if (view && view->IsAction()) return;
            // Back to the choice, which takes the next queued card or, with the queue empty, goes
            // on to the counters.
            _state = State::kActionEndMatchChooseCard;
            return;
        }
        case State::kActionSpecialCard:
            if (_objectResultTextExperience) _objectResultTextExperience->SetActive(false);
            if (GameObject* popup = Instantiate(_templatesWinSpecialCard, GetGameObject())) {
                _objectSpecialCard = Ref<GameObject>(popup);
                popup->SetActive(true);
            }
            _state = State::kActionWaitSpecialCard;
            return;
        case State::kActionWaitSpecialCard:
            if (!GameEndObjects::IsPrizeDone(_objectSpecialCard.Get())) return;
            // The same two steps as in Handle_SpecialCardCerberoDone, so both ways of ending the
            // prize lead on to the bot check.
            TutorialSpecial();
            _state = State::kActionCheckBot;
            return;
        case State::kActionCheckBot:
            if (_checkBot && !KOTRIL_GameData::OFFLINE) {
                // Set before the routine starts, since the routine ends by writing the next state
                // itself.
                _state = State::kActionCheckBotWait;
                StartRoutine(__checkBot());
            } else {
                _state = State::kActionEndMatchExit;
            }
            return;
        case State::kActionEndMatchExit:
            StepArenaOutcome();
            return;
        case State::kActionCheckCoins:
            StepCoins();
            return;
        case State::kActionExit:
            // Set before the exit is asked for. An exit started here then has nothing to wait for,
            // and one started earlier by a button is released by it.
            _earningsStored = true;
            StartExitToMainMenu();
            _state = State::kExit;
            return;
        default:
            // 0, 94, 98 and 102 wait for a box, a popup, a routine or the way out.
            return;
    }
}

void KOTRIL_GameArcade::StepWaitResult() {
    auto* panel = _gameResult ? _gameResult->GetComponent<KOTRIL_GameResult>() : nullptr;
    // A missing panel, or one without the result component, counts as done.
    if (panel && !panel->IsDone()) return;
    if (_gameResult) Object::Destroy(_gameResult.Get());
    _gameResult.Reset();
    if (_objectResultTextExperience) _objectResultTextExperience->SetActive(true);
    // The buttons wait until the score is known.
    if (_templatesButtonsShareAndContinue) _templatesButtonsShareAndContinue->SetActive(true);
    // StepEndMatch counts this timer up from zero, unlike the countdowns used elsewhere, so it has
    // to be cleared here.
    _timer = 0;
    // The tutorial does not hold the match: the state moves on while it is shown.
    TutorialEndMatch();
    _state = State::kActionEndMatch;
}

void KOTRIL_GameArcade::StepEndMatch() {
    _timer += Time::deltaTime;
    // Leaves the experience text visible for one second before the cards are prepared.
    if (_timer < 1.0f) return;
    if (_objectResultTextExperience) _objectResultTextExperience->SetActive(false);
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    KOTRIL_Player* player = data ? data->Player() : nullptr;
    // Takes at most five cards, and fewer if the list is shorter.
    for (std::size_t i = 0; i < 5 && i < _playerCards.size(); ++i) {
        KOTRIL_CardEntity* view = View(_playerCards[i]);
        if (!view) continue;
        const int id = view->Properties() ? view->Properties()->ID() : -1;
        // Before experience is given, the card gets the record that the player's deck holds under
        // the same ID. If none is found, an error is logged and the card keeps the record it has;
        // it is queued either way.
        CardRef record = player ? player->Deck().GetCardByID(id) : nullptr;
        if (record)
            view->SetProperties(record);
        else
            DebugConsole::LogError("Errore proprietà non trovata per: " + std::to_string(id));
        _cardsToAddExp.push_back(_playerCards[i]);
    }
    if (data && Rules::Kind::Current().Online()) {
        // Closing the match is a request of its own, separate from the saved result, and like it
        // goes out just for online kinds.
        if (KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance())
            server->Game_CloseMatch(std::to_string(data->MatchId()), std::to_string(data->IdPlayerLocal()));
    }
    _state = State::kActionEndMatchChooseCard;
}

// Takes one card per visit. Entries without a view are dropped within the same call, so they cost
// no frame and get no experience.
void KOTRIL_GameArcade::StepChooseCard() {
    while (!_cardsToAddExp.empty()) {
        _currentCardToAddExp = _cardsToAddExp.front();
        _cardsToAddExp.erase(_cardsToAddExp.begin());
        if (KOTRIL_CardEntity* view = View(_currentCardToAddExp)) {
            view->ResetAndMoveToCenter();
            _state = State::kActionEndMatchMovedToCenter;
            return;
        }
    }
    // Reached once the queue is empty. Nothing fills the queue again on the path after it, so the
    // counters run once per match.
    CountersStep();
}

void KOTRIL_GameArcade::StepAddExp() {
    KOTRIL_CardEntity* view = View(_currentCardToAddExp);
    // Waits until the card has reached the centre.
    if (view && view->IsAction()) return;
    if (view) {
        // The amount depends on the card's own result in its round, not on the outcome of the
        // match, and on whether this is a dungeon or arena match.
        const bool succeeded = view->result() == KOTRIL_CardEntity::Result::kSuccessed;
        const float points = Rules::CardExperience(succeeded, Rules::Kind::Current().DungeonOrArena(),
                                                   Rules::ExpTuning::From(Tuning()));
        Log::Info("Match end: " + _currentCardToAddExp->Name() + " gains " + Number::Write(points) +
                  " experience");
        view->AddExperience(points);
    }
    // Set even without a view, so the next state has a defined pause to run down.
    _waiting = 1.0f;
    _state = State::kActionEndMatchAddExp;
}

void KOTRIL_GameArcade::CountersStep() {
    const Rules::Outcome outcome = Outcome();
    const Rules::Kind kind = Rules::Kind::Current();
    // The counter request goes with the dispatcher, so leaving the scene does not cut it off.
    if (KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance())
        server->StartRoutine(__blackCardCounterAdd());
    else
        StartRoutine(__blackCardCounterAdd());
    // The returned number counts matches since the last prize and decides, together with the
    // outcome, whether a prize is due.
    const int special = KOTRIL_MatchEndCounters::CountersStep(outcome, kind);
    // Ten stands in when no tuning is loaded.
    const int every = Tuning() ? Tuning()->SPECIAL_CARD_EVERY() : 10;
    Log::Info(std::string("Match end: ") + Rules::OutcomeName(outcome) + " " + std::to_string(PointsLocal()) +
              "-" + std::to_string(PointsRemote()) + ", matches since the last prize " +
              std::to_string(special));
    if (Rules::WinsSpecialCard(outcome == Rules::Outcome::kWin, special, every, _testWinSpecialCard)) {
        // The count is set back and saved before the popup appears, so closing the game during the
        // prize does not leave the old count for a second one.
        PlayerPrefs::SetInt("_special", 0);
        PlayerPrefs::Save();
        Log::Info("Match end: special-card prize");
        _state = State::kActionSpecialCard;
    } else {
        _state = State::kActionCheckBot;
        // Asked for here on the path without a prize; the prize path has its own TutorialSpecial.
        TutorialEndMatch();
    }
}

void KOTRIL_GameArcade::AddMatchWinnerOnLeaderboard() {
    KOTRIL_MatchEndCounters::AddMatchWinnerOnLeaderboard();
}

void KOTRIL_GameArcade::StepArenaOutcome() {
    // The coin step is the default way on. An arena loss replaces it below with a wait for the
    // message box.
    _state = State::kActionCheckCoins;
    const bool arena = KOTRIL_GameData::ARENAMODE;
    // A draw is not a loss: 3-3 clears the arena reset flag just as a win does.
    if (PointsLocal() >= PointsRemote()) {
        if (arena) KOTRIL_GameData::DUNGEONARENARESET = false;
        return;
    }
    if (!arena) return;
    // StepEnd does nothing in this state, so the match stands still until HandleArenaLoss_OnOK
    // moves it on.
    _state = State::kIdle;
    KOTRIL_GameData::DUNGEONARENARESET = true;
    GameObject* o = Instantiate(_templatesMessageBox);
    auto* box = o ? o->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    if (!box) {
        // Without a box there is nothing to wait for.
        Log::Error("Match end: no message box template for the arena loss");
        if (o) Object::Destroy(o);
        _state = State::kActionCheckCoins;
        return;
    }
    _messageBox = Ref<GameObject>(o);
    o->SetActive(true);
    box->setCaption("");
    box->setText(Util_Texts::getText(30318));
    box->Priority(100);
    // With NO hidden, OK is the answer that leads on, and it is the one bound below.
    box->HideNO();
    box->OnOK.Add(this, &KOTRIL_GameArcade::HandleArenaLoss_OnOK);
}

void KOTRIL_GameArcade::HandleArenaLoss_OnOK() {
    // The match was held in kIdle for this answer; the box is then destroyed and its reference
    // cleared.
    _state = State::kActionCheckCoins;
    if (_messageBox) Object::Destroy(_messageBox.Get());
    _messageBox.Reset();
}

void KOTRIL_GameArcade::StepCoins() {
    // Set before the popup is started, because CrystalEarned ignores a call that arrives in
    // another state.
    _state = State::kActionGetCoins;
    const auto coins = Rules::Coins(PointsLocal(), PointsRemote(), _userIsAbot, KOTRIL_ITALIAN::IsItalian(),
                                    Rules::CoinTuning::From(Tuning()));
    // No value means that this match has no coin step at all, which differs from an amount of
    // zero: zero still goes through the popup object, the offline count and the tutorial below.
    if (!coins) {
        _state = State::kActionExit;
        return;
    }
    if (_templatesGuiCoins) {
        if (auto* slide = _templatesGuiCoins->GetComponent<Util_TweenMoveY>()) slide->SetEnabled(true);
    }
    GameObject* popupObject = Instantiate(_templatesAddCoinsPopup);
    if (popupObject) {
        popupObject->transform.SetPosition({0, 0, 0});
        popupObject->SetActive(true);
    }
    if (KOTRIL_GameData::OFFLINE) {
        const std::string stored = PlayerPrefs::GetString("user_avatar", "");
        // The offline outcome is counted inside the stored avatar text. No result means nothing is
        // written back.
        if (auto counted = KOTRIL_MatchEndOffline::CountOutcome(stored, Outcome())) {
            PlayerPrefs::SetString("user_avatar", *counted);
            PlayerPrefs::Save();
        }
    }
    // The cast drops the fraction: 12.7 gives 12, and 0.6 gives 0, which plays no popup.
    const int amount = static_cast<int>(*coins);
    Log::Info("Match end: " + std::to_string(amount) + " coins" + (_userIsAbot ? " (against a bot)" : ""));
    auto* popup = popupObject ? popupObject->GetComponent<KOTRIL_AddCoinsPopup>() : nullptr;
    if (amount > 0 && popup) {
        popup->Play(amount);
        // The state stays at kActionGetCoins here; CrystalEarned carries the match on once the
        // popup reports.
        return;
    }
    // Without a playing popup nobody will call CrystalEarned, so the same choice between tutorial
    // and exit is made here.
    if (PlayerPrefs::GetInt("_tutorialCoins", 0) == 0) {
        ShowCoinTutorial();
        return;
    }
    _state = State::kActionExit;
}

void KOTRIL_GameArcade::CrystalEarned() {
    // Only the coin popup of this match's coin step moves the match on.
    if (_state != State::kActionGetCoins) return;
    if (PlayerPrefs::GetInt("_tutorialCoins", 0) == 0) {
        ShowCoinTutorial();
        return;
    }
    _state = State::kActionExit;
}

void KOTRIL_GameArcade::ShowCoinTutorial() {
    // Noted as shown before the object is made, so a missing template does not bring the tutorial
    // up again after the next match.
    PlayerPrefs::SetInt("_tutorialCoins", 1);
    PlayerPrefs::Save();
    GameObject* o = Instantiate(_templateTutorial);
    auto* tutorial = o ? o->GetComponent<KOTRIL_Tutorial>() : nullptr;
    if (!tutorial) {
        if (o) Object::Destroy(o);
        _state = State::kActionExit;
        return;
    }
    tutorial->AddTexts({30301});
    _tutorial = Ref<GameObject>(o);
    // The state is left alone until the tutorial ends; HandleTutorial_CoinsFinished then sets the
    // exit.
    tutorial->OnTutorialFinished.Add(this, &KOTRIL_GameArcade::HandleTutorial_CoinsFinished);
}

void KOTRIL_GameArcade::HandleTutorial_CoinsFinished() {
    _tutorial.Reset();
    _state = State::kActionExit;
}

void KOTRIL_GameArcade::TutorialEndMatch() {
    // StepWaitResult and CountersStep both come here. Once the first has stored the mark, the
    // second returns at this line, unless _checkTutorial asks for the tutorial regardless.
    if (PlayerPrefs::GetInt("_tutorial6", 0) > 0 && !_checkTutorial) return;
    PlayerPrefs::SetInt("_tutorial6", 1);
    PlayerPrefs::Save();
    GameObject* o = Instantiate(_templateTutorial);
    auto* tutorial = o ? o->GetComponent<KOTRIL_Tutorial>() : nullptr;
    if (!tutorial) {
        if (o) Object::Destroy(o);
        return;
    }
    tutorial->AddTexts({3050, 3051});
    _tutorial = Ref<GameObject>(o);
    tutorial->OnTutorialFinished.Add(this, &KOTRIL_GameArcade::HandleTutorial_EndMatchFinished);
}

void KOTRIL_GameArcade::HandleTutorial_EndMatchFinished() {
    // Only the reference is cleared. The state is not touched, because the match did not wait for
    // this tutorial.
    _tutorial.Reset();
}

// ---- Buttons and bindings ------------------------------------------------------------------------------

void KOTRIL_GameArcade::HandleGame_SkipAndWin() {
    // Sets a flag in dungeon and arena matches alone, while the buttons disappear in either case.
    // SkipEnding is what turns the flag into a score.
    if (KOTRIL_GameData::DUNGEONMODE || KOTRIL_GameData::ARENAMODE) _skipGameAndWin = true;
    if (_skipAndWin) _skipAndWin->SetActive(false);
    if (_skipAndLose) _skipAndLose->SetActive(false);
}

void KOTRIL_GameArcade::HandleGame_SkipAndLose() {
    // This flag outweighs the one for winning when SkipEnding picks the points.
    if (KOTRIL_GameData::DUNGEONMODE || KOTRIL_GameData::ARENAMODE) _skipGameAndLose = true;
    if (_skipAndWin) _skipAndWin->SetActive(false);
    if (_skipAndLose) _skipAndLose->SetActive(false);
}

namespace {
KOTRIL_GameShareAndContinue* ShareAndContinue(const Ref<GameObject>& holder) {
    // The buttons' component is looked for on the holder's first child, so another child placed
    // before it would make share and continue do nothing.
    if (!holder || holder->ChildCount() == 0) return nullptr;
    return holder->GetChild(0)->GetComponent<KOTRIL_GameShareAndContinue>();
}
}  // namespace

void KOTRIL_GameArcade::CallShare() {
    if (auto* buttons = ShareAndContinue(_templatesButtonsShareAndContinue)) buttons->CallShare();
}

void KOTRIL_GameArcade::CallContinue() {
    if (auto* buttons = ShareAndContinue(_templatesButtonsShareAndContinue)) buttons->CallContinue();
    // May come while cards are still gaining experience. The exit then waits for the end states,
    // and the started flag shortens their pauses between cards.
    StartExitToMainMenu();
}

void KOTRIL_GameArcade::ExitToMainMenu() {
    StartExitToMainMenu();
}

void KOTRIL_GameArcade::HandleFaceookOnFeedOK() {
    StartExitToMainMenu();
}

void KOTRIL_GameArcade::HandleFaceookOnFeedCancel() {
    // A cancelled or failed feed keeps the player on the end screen, so the buttons are enabled
    // again for another try.
    if (auto* buttons = ShareAndContinue(_templatesButtonsShareAndContinue)) buttons->Enable();
}

void KOTRIL_GameArcade::HandleFacebook_OnFeedError() {
    if (auto* buttons = ShareAndContinue(_templatesButtonsShareAndContinue)) buttons->Enable();
}

void KOTRIL_GameArcade::Handle_SpecialCardCerberoDone() {
    TutorialSpecial();
    _state = State::kActionCheckBot;
}

// ---- Routines ------------------------------------------------------------------------------------------

Routine KOTRIL_GameArcade::__blackCardCounterAdd() {
    co_await EndOfFrame();
    const int pid = Pid();
    if (KOTRIL_GameData::OFFLINE) {
        // Offline the counter is kept locally and no request is made.
        KOTRIL_MatchEndCounters::AddOfflineBlackCardCounter();
        co_return;
    }
    if (pid < 0) co_return;
    Log::Info("*** WWW:__blackCardCounterAdd user_id=" + std::to_string(pid));
    HttpTransfer transfer =
        KOTRIL_Request::Post(KOTRIL_Urls::kBlackCardCounterAdd, {{"user_id", std::to_string(pid)}});
    co_await *transfer;
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    // A failure is just logged: no state waits for this request, so the end of the match goes on
    // without it.
    if (reply.error)
        DebugConsole::LogError(*reply.error);
    else
        Log::Info("__blackCardCounterAdd: " + reply.text);
}

Routine KOTRIL_GameArcade::__checkBot() {
    co_await EndOfFrame();
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    // Without game data the request still goes out, with -1 for both numbers.
    const std::string remote = std::to_string(data ? data->IdPlayerRemote() : -1);
    const std::string match = std::to_string(data ? data->MatchId() : -1);
    Log::Info("*** WWW:__checkBot user_id=" + remote + " match_id=" + match);
    const float started = Time::time;
    HttpTransfer transfer =
        KOTRIL_Request::Post(KOTRIL_Urls::kCheckBot, {{"user_id", remote}, {"match_id", match}});
    co_await *transfer;
    KOTRIL_Request::LogQueryTime(started);
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    // On an error _userIsAbot stays as it was, so the coin step goes on with the value from
    // before.
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        Log::Warning("__checkBot: " + *reply.error);
    } else {
        Log::Info("__checkBot: " + reply.text);
        const KOTRIL_MatchEndBotReply bot = KOTRIL_MatchEndBotReply::Read(reply.text);
        if (bot.isBot) {
            // Must be known before the coin step, where it goes into the amount; the state order
            // sees to that.
            _userIsAbot = true;
            if (bot.hasCards && !Rules::Kind::Current().DungeonOrArena()) {
                KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance();
                // For a bot with cards, the lines worked out from _victoriesCard and the
                // experience tuning are saved to the remote player's deck, one request per line.
                const auto saves = KOTRIL_MatchEndBotReply::CardSaves(bot.cardLines, _victoriesCard,
                                                                      Rules::ExpTuning::From(Tuning()));
                for (const std::string& line : saves)
                    if (server && data) server->Deck_SaveCard(data->IdPlayerRemote(), line);
            }
        }
    }
    // Written after a failure as well. It is the way out of kActionCheckBotWait, so without it the
    // match would stop there.
    _state = State::kActionEndMatchExit;
}

void KOTRIL_GameArcade::StartExitToMainMenu() {
    // Continue, the feed, ExitToMainMenu and the last end state can each ask to leave; the flag
    // makes sure the routine, and with it the black-card uses, runs once.
    if (_exitStarted) {
        Log::Info("Match end: the way out has already started");
        return;
    }
    _exitStarted = true;
    StartRoutine(__exitToMainMenu());
}

Routine KOTRIL_GameArcade::__exitToMainMenu() {
    // Continue, share or a feed can start the way out while the end states still run: the match's
    // experience, counters, prize, bot check, coins and black-card uses are stored first, once.
    const Ref<KOTRIL_GameArcade> self(this);
    const auto stored = [self] { return !self || self->_earningsStored; };
    // Skipped when kActionExit started the routine, as the flag is already set by then. After an
    // early button press it lasts until the end states get there.
    if (!_earningsStored) co_await WaitUntil(stored);
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    KOTRIL_Player* player = data ? data->Player() : nullptr;
    KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance();
    // Each use comes off twice over: from the deck in memory here, and from the server or the
    // stored deck in __decrementBlackCard.
    for (int id : _blackCardUsed) {
        if (player) player->Deck().DecrementBlackCardByID(id);
        // With the dispatcher, the request outlives the match scene.
        if (server)
            server->StartRoutine(__decrementBlackCard(id));
        else
            StartRoutine(__decrementBlackCard(id));
    }
    if (server) {
        // Asked for after the decrements have been started, and followed by a wait so that the
        // deck is there before the scene changes.
        server->Deck_Load(std::to_string(Pid()));
        float waited = 0;
        while (!server->IsDeckLoaded()) {
            co_await NextFrame();
            waited += Time::deltaTime;
            // The time is added up frame by frame, so the wait ends on the first frame past five
            // seconds.
            if (waited > kDeckLoadSeconds) {
                Log::Warning("*** Errore caricamento DECK");
                DebugConsole::LogWarning("*** Errore caricamento DECK");
                break;
            }
            // Fetched again after the frame has passed, because the loop condition uses the
            // pointer next; if the server object is gone, the wait ends.
            server = KOTRIL_ServerControl::Instance();
            if (!server) break;
        }
    }
    co_await WaitForSeconds(1.0f);
    if (_loadingToMainMenu) _loadingToMainMenu->SetActive(true);
    _state = State::kExit;
    KOTRIL_MatchEndCounters::MarkLeaving(_checkTutorial);
    Log::Info("Match end: stored " + KOTRIL_MatchEndCounters::Dump());
}

Routine KOTRIL_GameArcade::__decrementBlackCard(int id) {
    co_await EndOfFrame();
    Log::Info("*** WWW:__decrementBlackCard ID=" + std::to_string(id));
    // Online the server takes the use off; offline the stored deck text is edited instead.
    if (!KOTRIL_GameData::OFFLINE) {
        HttpTransfer transfer =
            KOTRIL_Request::Post(KOTRIL_Urls::kBlackCardDecrement, {{"ID", std::to_string(id)}});
        co_await *transfer;
        RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
        if (reply.error)
            DebugConsole::LogError(*reply.error);
        else
            Log::Info("__decrementBlackCard " + std::to_string(id) + ": " + reply.text);
        co_return;
    }
    auto edited = KOTRIL_MatchEndOffline::DecrementUse(PlayerPrefs::GetString("user_deck", ""), id);
    // No edited text means there is nothing to store, so the saved deck stays as it is.
    if (!edited) co_return;
    // The copy in memory and the one in the preferences are written together so that they do not
    // drift apart.
    KOTRIL_GameData::userDeck = *edited;
    PlayerPrefs::SetString("user_deck", *edited);
    PlayerPrefs::Save();
    Log::Info("__decrementBlackCard " + std::to_string(id) + ": one use taken off the stored deck");
}

// ---- The way out ---------------------------------------------------------------------------------------

void KOTRIL_GameArcade::HandleLoadingToMainMenu_Finished() {
    // A second guard, apart from _exitStarted: this one covers the advert and the scene change, so
    // a repeated call cannot load the scene twice.
    if (_wayOutStarted) return;
    _wayOutStarted = true;
    StartRoutine(__wayOut());
}

Routine KOTRIL_GameArcade::__wayOut() {
    AdmobManager* ads = AdmobManager::_instance();
    // Offline, or without an ad manager, the scene is loaded straight away.
    if (!KOTRIL_GameData::OFFLINE && ads) {
        if (!ads->isError) {
            auto settled = [] {
                // The manager is looked up at each check instead of being kept over the wait. If
                // it has gone, the wait counts as over and the advert is skipped.
                AdmobManager* a = AdmobManager::_instance();
                return !a || a->AdLoaded() || a->Error();
            };
            co_await WaitUntil(settled);
            ads = AdmobManager::_instance();
            if (ads) {
                ads->ShowAd();
                // The scene change is held back until the advert is closed, and the advert is
                // destroyed before leaving.
                auto closed = [] {
                    AdmobManager* a = AdmobManager::_instance();
                    return !a || a->AdClosed;
                };
                co_await WaitUntil(closed);
                ads = AdmobManager::_instance();
                if (ads) ads->DestroyAd();
            }
        } else {
            ads->DestroyAd();
        }
    }
    // The target depends on the kind of match and, where there is one, on the type of the current
    // mission.
    const std::string scene = Rules::WayOutScene(Rules::Kind::Current(), MissionType());
    Log::Info("Match end: leaving for " + scene);
    SceneManager::LoadScene(scene);
}
