/*
 * Shows the coin balance and lets it climb to a new amount. AddCoins sends the amount to the store
 * and also puts it in _coinsToAdd, which Update moves in steps into the player's local balance.
 * _coins remembers the number last shown, so a change made elsewhere, as by RemoveCoins, also
 * reaches the text. GotCoins overrides all this with a balance read from the server. The particle
 * classes only draw flying coins and credit nothing.
 */
#include "core/gui.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/model/game_data.h"
#include "foundation/audio_manager.h"
#include "foundation/tween_move.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_callback.h"
#include "shop/pieces/purchase_keeper.h"

namespace {
KOTRIL_Player* PlayerOf() {
    auto* data = KOTRIL_GameData::Instance();
    return data ? data->Player() : nullptr;
}
}  // namespace

void KOTRIL_Gui::Start() {
    _instance = this;
    // Every screen with a counter settles what a purchase cut short left behind.
    KOTRIL_PurchaseKeeper::Resume();
    if (KOTRIL_GameData::OFFLINE)
        if (GameObject* plus = GetGameObject()->Find("COINS/+")) plus->SetActive(false);
    // The text may sit on COINS itself or on one of its children; without either the counter works
    // on but shows nothing.
    if (GameObject* coins = GetGameObject()->Find("COINS")) _value = coins->GetComponent<TextMesh>();
    if (!_value)
        _value = GetGameObject()->Find("COINS")
                     ? GetGameObject()->Find("COINS")->GetComponentInChildren<TextMesh>()
                     : nullptr;
    if (_value) _value->SetText("0");
    KOTRIL_ServerCallback::OnGetCoins.Add(this, &KOTRIL_Gui::GotCoins);
    _subscribed = true;
}

// The object can go before Start has run, and then there is no handler to remove.
void KOTRIL_Gui::OnDestroy() {
    if (_subscribed) KOTRIL_ServerCallback::OnGetCoins.Remove(this, &KOTRIL_Gui::GotCoins);
}

// Takes the server's balance as final. With 50 coins still to count and a reply of 150 that
// includes them, keeping the 50 would bring the local balance to 200.
void KOTRIL_Gui::GotCoins(int coins) {
    KOTRIL_Player* player = PlayerOf();
    if (!player) return;
    player->Coins(coins);
    _coins = coins;
    // A balance read from the store already holds what was still being counted up.
    _coinsToAdd = 0;
    Show(coins);
}

void KOTRIL_Gui::Show(int coins) {
    if (_value) _value->SetText(std::to_string(coins));
}

// Stores the amount in one place only: the preferences when offline, the purchase keeper for a
// player with an id of 0 or more. Otherwise nothing is stored, but the count still rises.
void KOTRIL_Gui::AddCoins(int coins) {
    auto* data = KOTRIL_GameData::Instance();
    const int id = data && data->Player() ? data->Player()->GetID() : -1;
    if (data && KOTRIL_GameData::OFFLINE) {
        PlayerPrefs::SetInt("coins", PlayerPrefs::GetInt("coins", 0) + coins);
        PlayerPrefs::Save();
    } else if (data && id >= 0) {
        // In turn with the shop's purchases, which read the server's balance around their own requests.
        KOTRIL_PurchaseKeeper::Instance()->Credit(coins);
    }
    CountUp(coins);
}

void KOTRIL_Gui::CountUp(int coins) {
    // Added, not replaced: the server is told every amount, so the count must rise by every amount.
    _coinsToAdd += coins;
}

void KOTRIL_Gui::AfterAdds(std::function<void()> fn) {
    if (KOTRIL_PurchaseKeeper* keeper = KOTRIL_PurchaseKeeper::Existing())
        keeper->WhenIdle(std::move(fn));
    else
        fn();
}

// Lowers the local balance only and sends nothing to the server. It stops at 0: taking 50 from 30
// leaves 0. Update shows the result.
void KOTRIL_Gui::RemoveCoins(int coins) {
    if (KOTRIL_Player* player = PlayerOf()) player->Coins(std::max(0, player->Coins() - coins));
}

// Reads the number back from the text, so during a count it gives the amount reached so far;
// CoinsToAdd holds the rest. A text with anything after the digits, such as "12a", gives 0.
int KOTRIL_Gui::Coins() const {
    if (!_value) return 0;
    char* end = nullptr;
    long n = std::strtol(_value->Text().c_str(), &end, 10);
    return *end == '\0' ? static_cast<int>(n) : 0;
}

void KOTRIL_Gui::OpenIAP() {
    if (GameObject::FindWithTag("IAP")) return;
    if (_iapWindow) _iapWindow->SetActive(true);
}

void KOTRIL_Gui::Update() {
    if (_icon) {
        // With nothing left to count the icon is put back at height 0, wherever the bobbing had
        // left it.
        if (_coinsToAdd <= 0)
            _icon->transform.SetLocalPosition(
                {_icon->transform.LocalPosition().x, 0, _icon->transform.LocalPosition().z});
        else if (auto* tween = _icon->GetComponent<Util_TweenMoveY>())
            tween->SetEnabled(true);
    }
    // A step is never larger than what is left, so the count ends exactly at 0. 250 coins take 2
    // steps of 100, 4 of 10 and 10 of 1, 16 frames in all.
    int step = _coinsToAdd > 100 ? 100 : _coinsToAdd > 10 ? 10 : _coinsToAdd > 0 ? 1 : 0;
    KOTRIL_Player* player = PlayerOf();
    if (step > 0) {
        // With a player the balance itself climbs, and the comparison below brings it to the text;
        // without one _coins carries the count.
        if (player)
            player->Coins(player->Coins() + step);
        else
            _coins += step;
        _coinsToAdd -= step;
        Util_AudioManager::PlayUnlessPlaying("OttieniXp");
    }
    if (player) {
        if (_coins != player->Coins()) {
            _coins = player->Coins();
            Show(_coins);
        }
    } else if (!KOTRIL_GameData::Instance()) {
        Show(_coins);
    }
}

void KOTRIL_GuiParticle::Start() {
    // Play may have been called before Start with another target, and that flight must not be
    // redirected to the counter.
    if (_flying) return;
    if (KOTRIL_Gui* gui = KOTRIL_Gui::Instance()) Play(gui->GetTransform().Position());
}

void KOTRIL_GuiParticle::Play(Vector3 target) {
    _flying = true;
    // Ends an earlier flight, since two routines would both move this object and the first to
    // finish would destroy it.
    StopAllRoutines();
    StartRoutine(Fly(Ref<KOTRIL_GuiParticle>(this), target));
}

// Flies along a straight line, fast at first and slowing towards the end: at half the time the
// sine is about 0.71, so 71% of the way is done. Random offsets and durations keep the coins of a
// burst apart. The time share is capped at 1, so the last step lands exactly on the end point.
Routine KOTRIL_GuiParticle::Fly(Ref<KOTRIL_GuiParticle> self, Vector3 target) {
    Vector3 start = self->GetTransform().Position() -
                    Vector3{Random::Normal(-0.4f, 0.4f, 0.6f), Random::Normal(-0.4f, 0.4f, 0.6f), 0};
    Vector3 end = target - Vector3{1.392f + Random::Normal(-0.5f, 0.5f, 0.6f),
                                   0.352f + Random::Normal(-0.1f, 0.1f, 0.6f), 0};
    float duration = Random::Normal(0.8f, 1.0f, 0.6f);
    float t = 0;
    while (self && t < duration) {
        t += Time::deltaTime;
        float k = std::sin(std::min(t / duration, 1.0f) * std::numbers::pi_v<float> / 2);
        self->GetTransform().SetPosition(start + (end - start) * k);
        co_await NextFrame();
    }
    if (self) Object::Destroy(self->GetGameObject());
}

void KOTRIL_GuiParticleEmitter::OnEnable() {
    StartRoutine(Emit(Ref<KOTRIL_GuiParticleEmitter>(this)));
}

// Spreads the burst over time: with the default 40 coins the waits asked for add up to at most 2
// s. The emitter may go in between, so self is tested before each coin.
Routine KOTRIL_GuiParticleEmitter::Emit(Ref<KOTRIL_GuiParticleEmitter> self) {
    for (int i = 0; self && i < self->_counter; ++i) {
        if (GameObject* coin = Instantiate(self->_particle, self->GetTransform().Position()))
            coin->SetActive(true);
        co_await WaitForSeconds(Random::Range(0.0f, 0.05f));
    }
}
