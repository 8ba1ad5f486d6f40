/*
 * Builds a card's skin in a coroutine that is driven by a table of slots. Load starts __load,
 * which fills the reference each slot points to, while IsLoaded and Clear walk the same table; a
 * derived class therefore supplies only its slots and its waits. A Load that comes too early is
 * remembered and repeated by OnEnable. Disabling drops both the parts and any remembered request,
 * so Load must be called again afterwards.
 */
#include "cards/card_load_async.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

void KOTRIL_CardSkinBuilder::Load() {
    if (_building) return;
    for (const Slot& s : Slots())
        if (*s.part) return;
    if (!IsActiveAndEnabled()) {
        // Asked while the card is being enabled, before the skin is: builds once the skin is enabled.
        _pendingLoad = true;
        return;
    }
    // Set before the routine starts, because during the first wait no part exists yet that would
    // stop a second Load.
    _building = true;
    _routine = StartRoutine(__load());
}

void KOTRIL_CardSkinBuilder::OnEnable() {
    if (!_pendingLoad) return;
    _pendingLoad = false;
    Load();
}

bool KOTRIL_CardSkinBuilder::IsLoaded() const {
    // Slots is not const, as it hands out pointers to the members; nothing is changed through them
    // here.
    auto* self = const_cast<KOTRIL_CardSkinBuilder*>(this);
    if (_building) return false;
    const auto slots = self->Slots();
    for (const Slot& s : slots)
        if (!*s.part) return false;
    return !slots.empty();
}

void KOTRIL_CardSkinBuilder::OnDisable() {
    // The routine must stop before the parts are cleared, or it would go on adding new ones.
    StopRoutine(_routine);
    _building = false;
    _pendingLoad = false;
    Clear();
}

void KOTRIL_CardSkinBuilder::Clear() {
    for (const Slot& s : Slots()) {
        if (GameObject* part = s.part->Get()) Object::Destroy(part);
        s.part->Reset();
    }
}

Routine KOTRIL_CardSkinBuilder::__load() {
    if (FirstWait() < 0)
        co_await EndOfFrame();
    else
        co_await WaitForSeconds(FirstWait());
    const auto slots = Slots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        GameObject* part = nullptr;
        if (*s.pref) part = Instantiate(*s.pref, GetGameObject());
        if (!part) {
            Log::Error(std::string("Skin part template missing: ") + s.name);
            // An empty object of the same name stands in, so that IsLoaded can still become true
            // and those waiting for it go on.
            part = GameObject::Create(s.name, GetGameObject());
        }
        part->transform.SetLocalScale(s.scale);
        part->SetName(s.name);
        part->transform.SetLocalPosition(s.position);
        if (s.inactive) part->SetActive(false);
        *s.part = part;
        // No pause follows the last part: thirteen parts at 1/15 second make twelve pauses, about
        // 0.8 seconds.
        if (i + 1 < slots.size()) co_await WaitForSeconds(Pause());
    }
    // Cleared before the callbacks, since IsLoaded returns false while it is set.
    _building = false;
    _loaded.Invoke();
}

std::vector<KOTRIL_CardSkinBuilder::Slot> KOTRIL_CardLoadAsync::Slots() {
    const Vector3 one{1, 1, 1};
    return {
        {"attack", &_pref_attack, &_attack, {1.74f, -2.6f, 0}, one},
        {"cover", &_pref_cover, &_cover, {0, 0, 0}, one},
        {"defence", &_pref_defence, &_defence, {-1.78f, -2.6f, 0}, one},
        {"destroy", &_pref_destroy, &_destroy, {2, 3.97f, 0}, {1.3f, 1.3f, 1}, true},
        {"exp", &_pref_exp, &_exp, {-1.61f, 2.57f, 0}, one},
        {"F", &_pref_f, &_f, {-2.07f, 3.3f, 0}, one},
        {"Failed", &_pref_failed, &_failed, {0.04f, 0.43f, 0}, one},
        {"Feeding", &_pref_feeding, &_feeding, {0, 0, 0}, one},
        {"M", &_pref_m, &_m, {-2.07f, 3.3f, 0}, one},
        {"name", &_pref_name, &_name, {1.9f, 3.18f, 0}, {0.5f, 0.5f, 0}},
        {"power", &_pref_power, &_power, {0, -2.27f, 0}, one},
        {"shadow", &_pref_shadow, &_shadow, {0, 0, 0}, one},
        {"Successed", &_pref_successed, &_successed, {0.04f, 0.43f, 0}, one},
    };
}

std::vector<KOTRIL_CardSkinBuilder::Slot> KOTRIL_CardSpecialLoadAsync::Slots() {
    const Vector3 one{1, 1, 1};
    return {
        {"cover", &_pref_cover, &_cover, {0, 0, 0}, one},
        {"destroy", &_pref_destroy, &_destroy, {2, 3.97f, 0}, {1.3f, 1.3f, 1}},
        {"info", &_pref_info, &_info, {-2, 3.97f, 0}, {1.3f, 1.3f, 1}},
        {"power", &_pref_power, &_power, {0, 0, 0}, one},
        {"shadow", &_pref_shadow, &_shadow, {0, 0, 0}, one},
        {"title", &_pref_title, &_title, {0, 3.16f, 0}, one},
    };
}
