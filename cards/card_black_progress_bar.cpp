/*
 * Shows how far the player is toward the next black card, as a bar with a "count/maximum" label
 * that can slide in and out. Start launches __start, which waits for the connection when online,
 * reads the counter from the server or from the local store, and passes it to Finish. From then on
 * Update rewrites the label from _counter, which Value changes together with the bar. The slides
 * run as one routine at a time, held in _slide. The coroutines take a Ref to the bar and test it
 * after waiting, since the bar may be destroyed meanwhile.
 */
#include "cards/card_black_progress_bar.h"

#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "foundation/debug_console.h"
#include "foundation/tween_move.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/particle_emitter.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "server/request.h"
#include "server/server_ping_www.h"

namespace {

const Vector3 kHidden{1, 0, 0};
const Vector3 kShown{-1.87f, 0, 0};

// Does not clamp t, so callers keep it within 0 to 1.
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

template <class T>
T* ChildComponent(GameObject* parent, const char* name) {
    // Looks at direct children only, and the first one with the name decides: if it lacks the
    // component the result is null, even if a later namesake has it.
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        GameObject* child = parent->GetChild(i);
        if (child->Name() == name) return child->GetComponent<T>();
    }
    return nullptr;
}

GameObject* DirectChild(GameObject* parent, const char* name) {
    for (std::size_t i = 0; i < parent->ChildCount(); ++i)
        if (parent->GetChild(i)->Name() == name) return parent->GetChild(i);
    return nullptr;
}

}  // namespace

Template KOTRIL_CardBlackProgressBar::BarTemplate() {
    return Template("CardBlackProgressBar", [](GameObject* parent) {
        auto* bar = GameObject::Create("CardBlackProgressBar", parent);
        // The bar starts at the hidden end, so it has to be slid in to reach the shown position.
        bar->transform.SetLocalPosition(kHidden);
        auto* frame = GameObject::Create("Frame", bar)->AddComponent<Sprite>();
        frame->SetSprite("blackcard_bar_frame");
        frame->size = {2.4f, 0.3f};
        auto* fill = GameObject::Create("Fill", bar)->AddComponent<Sprite>();
        fill->SetSprite("blackcard_bar_fill");
        fill->size = {2.3f, 0.22f};
        fill->showLabel = false;
        auto* progress = bar->AddComponent<ProgressBar>();
        progress->clippedFill = fill;
        auto* label = GameObject::Create("Label", bar)->AddComponent<TextMesh>();
        label->characterSize = 0.16f;
        // __start and Finish find the children by these names, so a rename here has to be made
        // there too.
        const char* emitters[] = {"Particle System0", "Particle System0.25", "Particle System0.5",
                                  "Particle System0.75", "Particle System1"};
        for (int i = 0; i < 5; ++i) {
            auto* e = GameObject::Create(emitters[i], bar);
            // Spreads the five emitters over the 2.3 wide fill: i = 0 gives -1.15, i = 2 gives 0
            // and i = 4 gives 1.15, the right end.
            e->transform.SetLocalPosition({-1.15f + 0.575f * static_cast<float>(i), 0, 0});
            // Ready for a burst at a quarter; a steady stream would speckle the bar and hide its count.
            e->AddComponent<ParticleEmitter>()->emitting = false;
        }
        for (int i = 1; i <= 4; ++i) {
            auto* icon = GameObject::Create("Icon0" + std::to_string(i), bar);
            icon->transform.SetLocalPosition({-1.15f + 0.575f * static_cast<float>(i), 0.3f, 0});
            auto* mark = icon->AddComponent<Sprite>();
            mark->SetSprite("blackcard_icon");
            mark->size = {0.28f, 0.28f};  // a quarter mark clear above the bar and its count
        }
        bar->AddComponent<KOTRIL_CardBlackProgressBar>()->_progressBarSprite = fill;
        return bar;
    });
}

// Returns 0 while there are no game properties, so a caller that divides by it has to check first.
int KOTRIL_CardBlackProgressBar::Every() {
    auto properties = KOTRIL_GameProperties::Instance();
    return properties ? properties->BLACK_CARD_EVERY() : 0;
}

void KOTRIL_CardBlackProgressBar::Start() {
    StartRoutine(__start(this));
}

Routine KOTRIL_CardBlackProgressBar::__start(Ref<KOTRIL_CardBlackProgressBar> self) {
    if (!KOTRIL_GameData::OFFLINE) {
        while (!KOTRIL_ServerPingWWW::IsConnect()) co_await NextFrame();
    }
    // Tested after the wait for the connection. Leaving here means Finish does not run and the
    // label stays unwritten.
    if (!self || !KOTRIL_GameData::Instance()) co_return;
    GameObject* bar = self->GetGameObject();
    self->_emitter0 = ChildComponent<ParticleEmitter>(bar, "Particle System0");
    self->_emitter025 = ChildComponent<ParticleEmitter>(bar, "Particle System0.25");
    self->_emitter05 = ChildComponent<ParticleEmitter>(bar, "Particle System0.5");
    self->_emitter075 = ChildComponent<ParticleEmitter>(bar, "Particle System0.75");
    self->_emitter1 = ChildComponent<ParticleEmitter>(bar, "Particle System1");
    self->_progressBar = self->GetComponent<ProgressBar>();
    // Emptied first, so IsFull answers false while the counter is still being fetched.
    if (self->_progressBar) self->_progressBar->SetValue(0);

    int counter = 0;
    Log::Info("*** WWW:KOTRIL_CardBlackProgressBar");
    // With no player online the id is -1, neither branch below runs and the counter stays 0.
    const int id =
        KOTRIL_GameData::Instance()->Player() ? KOTRIL_GameData::Instance()->Player()->GetID() : -1;
    if (KOTRIL_GameData::OFFLINE) {
        // The same key that KOTRIL_BlackCardPrize::Reset sets to 0 when offline.
        counter = PlayerPrefs::GetInt("blackCard", 0);
    } else if (id >= 0) {
        HttpTransfer transfer =
            KOTRIL_Request::Post(KOTRIL_Urls::kBlackCardCounterGet, {{"user_id", std::to_string(id)}});
        co_await *transfer;
        if (!self) co_return;
        if (transfer->Error().empty()) {
            Log::Reply(transfer->Text());
            // A reply that is not a number counts as 0, the same result as a failed request.
            counter = KOTRIL_Request::ParseInt(transfer->Text()).value_or(0);
        } else {
            DebugConsole::LogError(transfer->Error());
        }
    }
    self->Finish(counter);
}

// With a counter of 4 and a maximum of 10 the bar is set to 0.4 and the label text becomes "4/10".
void KOTRIL_CardBlackProgressBar::Finish(int counter) {
    const int every = Every();
    _counter = static_cast<float>(counter);
    // Without tuning values there is no maximum to measure against: the bar stays empty.
    if (_progressBar) _progressBar->SetValue(every > 0 ? _counter / static_cast<float>(every) : 0);
    GameObject* bar = GetGameObject();
    _text = ChildComponent<TextMesh>(bar, "Label");
    _value = std::to_string(counter) + "/" + std::to_string(every);
    _icon01 = DirectChild(bar, "Icon01");
    _icon02 = DirectChild(bar, "Icon02");
    _icon03 = DirectChild(bar, "Icon03");
    _icon04 = DirectChild(bar, "Icon04");
    if (_icon01) _icon01->SetActive(false);
}

void KOTRIL_CardBlackProgressBar::Update() {
    // Writes the text composed on the frame before, so a change of _counter shows one frame later.
    // Until Finish has found the label nothing is written.
    if (_text) _text->SetText(_value);
    if (KOTRIL_GameProperties::Instance())
        _value = std::to_string(static_cast<int>(_counter)) + "/" + std::to_string(Every());
}

// Takes a fraction, not a count: 0.25 of a maximum of 10 makes _counter 2.5, which the label cuts
// to "2/10". Only the display changes; the stored or server counter is untouched.
void KOTRIL_CardBlackProgressBar::Value(float v) {
    if (_progressBar) _progressBar->SetValue(v);
    _counter = static_cast<float>(Every()) * v;
}

bool KOTRIL_CardBlackProgressBar::IsFull() const {
    // Judged from the bar's fraction, so draining it through Value ends the full state even before
    // the real counter is reset.
    return _progressBar && _progressBar->Value() >= 1;
}

bool KOTRIL_CardBlackProgressBar::IsDone() const {
    // At rest: no horizontal move tween runs (a screen may keep its slide tweens attached and off) and
    // none of the bar's own slide routines does.
    const auto* tween = GetComponent<Util_TweenMoveX>();
    // A bar waiting between the two halves of ShowHideBar is not done, because that routine is
    // still running.
    return !(tween && tween->Enabled()) && !_slide.IsRunning();
}

void KOTRIL_CardBlackProgressBar::StartSlide(Routine slide) {
    // Two slides at once would both write the position. Stopping a ShowHideBar run also cancels
    // its pending hide, so a ShowBar during it leaves the bar shown.
    StopRoutine(_slide);
    _slide = StartRoutine(std::move(slide));
}

void KOTRIL_CardBlackProgressBar::ShowBar() {
    StartSlide(__show(this));
}

void KOTRIL_CardBlackProgressBar::HideBar() {
    StartSlide(__hide(this));
}

void KOTRIL_CardBlackProgressBar::ShowHideBar() {
    StartSlide(__showHide(this));
}

Routine KOTRIL_CardBlackProgressBar::__show(Ref<KOTRIL_CardBlackProgressBar> self) {
    // _showing is true from the start of the way in until the end of the way out, while _showed
    // becomes true only on arrival.
    self->_showing = true;
    float t = 0;
    while (self) {
        // Taken before t advances, so the position for exactly t = 1 is still written before the
        // routine ends. Frames of 0.4 s give t = 0, 0.4, 0.8 and 1.
        const bool last = t >= 1;
        self->GetTransform().SetLocalPosition(Lerp(kHidden, kShown, t));
        if (last) {
            self->_showed = true;
            co_return;
        }
        co_await NextFrame();
        t = std::min(t + Time::deltaTime, 1.0f);
    }
}

Routine KOTRIL_CardBlackProgressBar::__hide(Ref<KOTRIL_CardBlackProgressBar> self) {
    float t = 0;
    while (self) {
        const bool last = t >= 1;
        self->GetTransform().SetLocalPosition(Lerp(kShown, kHidden, t));
        if (last) {
            // Both flags stay as they are during the way out and are cleared only at the hidden
            // end.
            self->_showing = false;
            self->_showed = false;
            co_return;
        }
        co_await NextFrame();
        t = std::min(t + Time::deltaTime, 1.0f);
    }
}

Routine KOTRIL_CardBlackProgressBar::__showHide(Ref<KOTRIL_CardBlackProgressBar> self) {
    co_await __show(self);
    // With one second for each slide, the whole run takes about five seconds.
    co_await WaitForSeconds(3);
    if (self) co_await __hide(self);
}

Routine KOTRIL_CardBlackProgressBar::__scaling(Ref<GameObject> o, float t) {
    // t is the length of one half pulse in seconds and a divisor below, so 0 or less is refused.
    if (!o || t <= 0) co_return;
    const Vector3 start = o->transform.LocalScale();
    const Vector3 big{start.x * 1.05f, start.y * 1.05f, start.z * 1.05f};
    // Pulses until the object is destroyed or the routine is stopped. With t = 0.5 a scale of 1
    // grows to 1.05 and returns once a second; a stop midway leaves the scale reached so far.
    while (o) {
        for (int half = 0; half < 2 && o; ++half) {
            float k = 0;
            while (o && k < 1) {
                k = std::min(k + Time::deltaTime / t, 1.0f);
                o->transform.SetLocalScale(half == 0 ? Lerp(start, big, k) : Lerp(big, start, k));
                co_await NextFrame();
            }
        }
    }
}
