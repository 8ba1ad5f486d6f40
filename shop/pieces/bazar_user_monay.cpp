/*
 * Keeps the player's coin balance in the static _coins, writes it to the label each frame and
 * takes prices off it. Start and the purchase keeper's balance event lead to Refresh, whose
 * routine reads the balance from the server, or from the stored preferences offline, overwrites
 * _coins and passes the number on through KOTRIL_ServerCallback. Remove has the price taken first
 * and then lets CountDown lower _coins, so a request that fails leaves the shown number as it was.
 */
#include "shop/pieces/bazar_user_monay.h"

#include <string>

#include "core/gui.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/text_mesh.h"
#include "server/request.h"
#include "server/server_callback.h"
#include "shop/pieces/purchase_keeper.h"

namespace {

// The logged-on player's id; -1 without one.
int PlayerId() {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    return game && game->Player() ? game->Player()->GetID() : -1;
}

}  // namespace

// The bands are tested from the highest down, so their order matters. The count does not rise
// steadily with the price: 499 coins give 499 / 6 = 83 particles, 500 give 500 / 20 = 25. Zero or
// less gives 0, which Particles takes as nothing to send.
int KOTRIL_BazarUserMonay::ParticlesFor(int coins) {
    if (coins >= 1000) return coins / 30;
    if (coins >= 500) return coins / 20;
    if (coins >= 100) return coins / 6;
    if (coins >= 50) return coins / 8;
    if (coins >= 25) return coins / 7;
    if (coins >= 10) return coins / 2;
    return coins > 0 ? coins : 0;
}

void KOTRIL_BazarUserMonay::OnEnable() {
    KOTRIL_PurchaseKeeper::OnBalanceChanged.Add(this, &KOTRIL_BazarUserMonay::HandleKeeper_OnBalanceChanged);
}

void KOTRIL_BazarUserMonay::OnDisable() {
    KOTRIL_PurchaseKeeper::OnBalanceChanged.Remove(this,
                                                   &KOTRIL_BazarUserMonay::HandleKeeper_OnBalanceChanged);
}

void KOTRIL_BazarUserMonay::Start() {
    if (!_text) _text = GetComponent<TextMesh>();
    _started = true;
    Refresh();
}

void KOTRIL_BazarUserMonay::HandleKeeper_OnBalanceChanged(int /*coins*/) {
    // The balance is read again rather than added to: the server's (or the stored) one holds the coins.
    if (_started) Refresh();
}

void KOTRIL_BazarUserMonay::Update() {
    if (_text) _text->SetText(std::to_string(_coins));
}

void KOTRIL_BazarUserMonay::Refresh() {
    const int id = PlayerId();
    // Online there is no one to ask for without a player. Offline an id of -1 goes through,
    // because the stored balance is not kept per player.
    if (!KOTRIL_GameData::OFFLINE && id < 0) return;
    StartRoutine(__userGetCoins(id));
}

Routine KOTRIL_BazarUserMonay::__userGetCoins(int id) {
    // The coin counter of the same screen starts listening in its own first frame.
    co_await NextFrame();
    if (KOTRIL_GameData::OFFLINE) {
        if (!PlayerPrefs::HasKey("coins")) {
            PlayerPrefs::SetInt("coins", 0);
            PlayerPrefs::Save();
        }
        _coins = PlayerPrefs::GetInt("coins", 0);
        KOTRIL_ServerCallback::CallGetCoins(_coins);
        co_return;
    }
    HttpTransfer transfer = KOTRIL_Request::Post(KOTRIL_Urls::kCoinsGet, {{"user_id", std::to_string(id)}});
    co_await *transfer;
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        co_return;
    }
    Log::Info(reply.text);
    const std::optional<int> coins = KOTRIL_Request::ParseInt(reply.text);
    // A reply that is no number leaves the last balance on show and tells the counter nothing, so
    // bad text is not taken for zero coins.
    if (!coins) {
        DebugConsole::LogWarning("__userGetCoins: not a number: \"" + reply.text + "\"");
        co_return;
    }
    _coins = *coins;
    KOTRIL_ServerCallback::CallGetCoins(_coins);
}

Routine KOTRIL_BazarUserMonay::Remove(int coins, bool useParticles, Vector3 particlesTarget) {
    co_await EndOfFrame();
    Particles(coins, useParticles, particlesTarget);
    if (KOTRIL_GameData::OFFLINE) {
        PlayerPrefs::SetInt("coins", PlayerPrefs::GetInt("coins", 0) - coins);
        PlayerPrefs::Save();
    } else {
        const int id = PlayerId();
        if (id < 0) co_return;
        HttpTransfer transfer = KOTRIL_Request::Post(
            KOTRIL_Urls::kCoinsRemove, {{"user_id", std::to_string(id)}, {"coins", std::to_string(coins)}});
        co_await *transfer;
        RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
        if (reply.error) {
            DebugConsole::LogError(*reply.error);
            co_return;
        }
        Log::Info(reply.text);
    }
    // The particles have already been sent above, hence false here; true would send them a second
    // time.
    co_await CountDown(coins, false, particlesTarget);
}

void KOTRIL_BazarUserMonay::Particles(int coins, bool useParticles, Vector3 target) {
    if (!useParticles) return;
    const int n = ParticlesFor(coins);
    if (n >= 1) StartRoutine(__useParticle(target, n));
}

Routine KOTRIL_BazarUserMonay::CountDown(int coins, bool useParticles, Vector3 particlesTarget) {
    Particles(coins, useParticles, particlesTarget);
    // The shown balance, and with it the price colours, follow the drop frame by frame.
    for (int left = coins; left > 0;) {
        // A step is not larger than what is left, so the count ends exactly at zero. For 235 coins
        // the steps are 100, 100, 10, 10, 10 and five times 1, ten frames in all. At exactly 100
        // left the step is already 10, at exactly 10 it is 1.
        const int step = left > 100 ? 100 : left > 10 ? 10 : 1;
        _coins -= step;
        left -= step;
        co_await NextFrame();
    }
    // The screen's coin counter shows the balance too: it learns the new one as it learnt the first.
    if (coins > 0) KOTRIL_ServerCallback::CallGetCoins(_coins);
}

Routine KOTRIL_BazarUserMonay::__useParticle(Vector3 target, int counter) {
    for (int i = 0; i < counter; ++i) {
        GameObject* particle = Instantiate(_particle, GetTransform().Position());
        if (particle) {
            particle->SetActive(true);
            if (auto* fly = particle->GetComponent<KOTRIL_GuiParticle>()) fly->Play(target);
        }
        ++_particlesSent;
        co_await WaitForSeconds(Random::Normal(0.0f, 0.05f));
    }
}
