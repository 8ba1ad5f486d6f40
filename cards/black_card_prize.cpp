/*
 * Runs the pay-out of a full black-card counter as a chain of coroutines and event handlers.
 * Present awaits the draining bar and then the popup, while the card's arrival or failure comes
 * separately through two static callback events that GetCard subscribes to. Whichever of the two
 * comes first ends both subscriptions, and just the success one starts Reset. Nothing here ties
 * the popup's end to the card's arrival, so either can come first.
 */
#include "cards/black_card_prize.h"

#include <algorithm>
#include <memory>

#include "cards/card_black_progress_bar.h"
#include "cards/win_black_card.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/audio_manager.h"
#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/storage/player_prefs.h"
#include "server/request.h"
#include "server/server_callback.h"

using Prize = KOTRIL_BlackCardPrize;

Routine Prize::Present(Ref<Prize> self, Ref<KOTRIL_CardBlackProgressBar> counter,
                       Ref<KOTRIL_WinBlackCard> prize, EndCallback onEnd) {
    co_await Drain(counter);
    co_await GetCard(self, prize, onEnd);
}

Routine Prize::Drain(Ref<KOTRIL_CardBlackProgressBar> counter) {
    float timer = kDrainSeconds;
    Util_AudioManager::Play("CartaNeraGuadagnata", 0);
    while (timer > 0) {
        co_await EndOfFrame();
        // The clamp makes the last step pass exactly 0, so the bar ends empty however long the
        // frame was. Frames of 0.4 s give 0.6, 0.2 and 0.
        timer = std::max(0.0f, timer - Time::deltaTime);
        if (KOTRIL_CardBlackProgressBar* bar = counter.Get()) bar->Value(timer / kDrainSeconds);
    }
}

Routine Prize::GetCard(Ref<Prize> self, Ref<KOTRIL_WinBlackCard> prize, EndCallback onEnd) {
    KOTRIL_WinBlackCard* popup = prize.Get();
    if (!self || !popup) {
        Log::Error("black card: no prize screen");
        if (onEnd) onEnd();
        co_return;
    }
    // Shared, because the listener can outlive this coroutine and must still have a flag to write
    // to.
    auto finished = std::make_shared<bool>(false);
    // Subscribed before the popup is activated, so that an answer raised while it opens is not
    // missed.
    self->Listen();
    // Drops the listener of an earlier run, which would otherwise call that run's onEnd again;
    // other listeners on this event go too.
    popup->_finishedEvent.RemoveAllListeners();
    popup->_finishedEvent.AddListener([finished, onEnd] {
        if (onEnd) onEnd();
        *finished = true;
    });
    popup->GetGameObject()->SetActive(true);
    while (!*finished && prize) co_await EndOfFrame();
}

Routine Prize::Reset() {
    const std::string url = KOTRIL_Urls::kBlackCardCounterReset;
    co_await EndOfFrame();
    Log::Info("*** WWW:__resetBlackCounter");
    if (KOTRIL_GameData::OFFLINE) {
        PlayerPrefs::SetInt(kOfflineCounter, 0);
        PlayerPrefs::Save();
        co_return;
    }
    const KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    // Both missing game data and a missing player become -1; ids from 0 up are posted.
    const int id = game && game->Player() ? game->Player()->GetID() : -1;
    if (id < 0) {
        Log::Info("black card: no player logged on, counter reset not sent");
        co_return;
    }
    HttpTransfer transfer = KOTRIL_Request::Post(
        url, {{"user_id", std::to_string(id)}, {"version", KOTRIL_Request::VersionText()}});
    co_await *transfer;
    const RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        KOTRIL_ServerCallback::CallGameGetAnimalCardError(*reply.error);
        co_return;
    }
    Log::Info(reply.text);
}

void Prize::Listen() {
    // The flag keeps one subscription per event however often GetCard runs, and lets OnDisable
    // call StopListening at any time.
    if (_listening) return;
    _listening = true;
    KOTRIL_ServerCallback::OnGameGetBlackCard.Add(this, &Prize::HandleGetBlackCard);
    KOTRIL_ServerCallback::OnGameGetBlackCardError.Add(this, &Prize::HandleGetBlackCardError);
}

void Prize::StopListening() {
    if (!_listening) return;
    _listening = false;
    KOTRIL_ServerCallback::OnGameGetBlackCard.Remove(this, &Prize::HandleGetBlackCard);
    KOTRIL_ServerCallback::OnGameGetBlackCardError.Remove(this, &Prize::HandleGetBlackCardError);
}

// The card is the player's now: the counter that paid it starts again.
void Prize::HandleGetBlackCard(std::string) {
    // Unsubscribing first means a second card event cannot start a second reset.
    StopListening();
    StartRoutine(Reset());
}

void Prize::HandleGetBlackCardError(std::string error) {
    StopListening();
    Log::Warning("black card: no prize card, the counter stays full: " + error);
}

bool KOTRIL_BlackCardPrize::FirstWon() {
    constexpr const char* kKey = "__tutorialGetFirstBlackCard";
    // Asking uses up the answer: the first call stores 1 and returns true, and later calls return
    // false while that value stays stored.
    if (PlayerPrefs::GetInt(kKey, 0) != 0) return false;
    PlayerPrefs::SetInt(kKey, 1);
    PlayerPrefs::Save();
    return true;
}
