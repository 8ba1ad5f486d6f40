#pragma once
// Skin builders of the black card (nine parts) and of the card pack (seven parts): one part every
// 1/30 s after a first pause of 1/30 s.
#include "cards/card_load_async.h"

class KOTRIL_CardBlackLoadAsync : public KOTRIL_CardSkinBuilder {
public:
    enum class State { idle = -1, counter = 0, cover, destroy, icon, info, power, shadow, title, utilizzata };

    Template _pref_counter, _pref_cover, _pref_destroy, _pref_icon, _pref_info, _pref_power, _pref_shadow,
        _pref_title, _pref_utilizzata;
    Ref<GameObject> _counter, _cover, _destroy, _icon, _info, _power, _shadow, _title, _utilizzata;
    State _state = State::idle;

    void OnDisable() override;

protected:
    std::vector<Slot> Slots() override;
    float FirstWait() const override { return 1.0f / 30.0f; }
    float Pause() const override { return 1.0f / 30.0f; }
};

// The pack builder makes neither an icon nor an info part.
class KOTRIL_CardBustinaLoadAsync : public KOTRIL_CardSkinBuilder {
public:
    enum class State { idle = -1, counter = 0, cover, destroy, info, power, shadow, title, utilizzata };

    Template _pref_counter, _pref_cover, _pref_destroy, _pref_info, _pref_power, _pref_shadow, _pref_title,
        _pref_utilizzata;
    Ref<GameObject> _counter, _cover, _destroy, _icon, _info, _power, _shadow, _title, _utilizzata;
    State _state = State::idle;

    void OnDisable() override;

protected:
    std::vector<Slot> Slots() override;
    float FirstWait() const override { return 1.0f / 30.0f; }
    float Pause() const override { return 1.0f / 30.0f; }
};
