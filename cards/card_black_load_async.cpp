/*
 * Supplies the part tables from which the shared skin builder assembles a black card and a card
 * pack. Each entry joins a part's name to a template, the reference that belongs to it, a position
 * and a scale. The entries point into the component's own fields, so a table is valid only while
 * its component lives.
 */
#include "cards/card_black_load_async.h"

namespace {
constexpr Vector3 kOne{1, 1, 1};
// Enlarges the buttons by 1.3 in x and y and leaves z alone.
constexpr Vector3 kButton{1.3f, 1.3f, 1};
}  // namespace

void KOTRIL_CardBlackLoadAsync::OnDisable() {
    KOTRIL_CardSkinBuilder::OnDisable();
    _state = State::idle;
}

// The entries stand in the same order as this class's State values, from counter at 0 to
// utilizzata at 8.
std::vector<KOTRIL_CardSkinBuilder::Slot> KOTRIL_CardBlackLoadAsync::Slots() {
    return {
        {"counter", &_pref_counter, &_counter, {1.85f, -3.2f, 0}, kOne},
        {"cover", &_pref_cover, &_cover, {0, 0, 0}, kOne},
        {"destroy", &_pref_destroy, &_destroy, {2, 3.97f, 0}, kButton},
        {"icon", &_pref_icon, &_icon, {0, 0, 0}, kOne},
        {"info", &_pref_info, &_info, {-2, 3.97f, 0}, kButton},
        {"power", &_pref_power, &_power, {0, 0, 0}, kOne},
        {"shadow", &_pref_shadow, &_shadow, {0, 0, 0}, kOne},
        {"title", &_pref_title, &_title, {0, 3.16f, 0}, kOne},
        {"utilizzata", &_pref_utilizzata, &_utilizzata, {0.42f, -3.2f, 0}, kOne},
    };
}

void KOTRIL_CardBustinaLoadAsync::OnDisable() {
    KOTRIL_CardSkinBuilder::OnDisable();
    _state = State::idle;
}

std::vector<KOTRIL_CardSkinBuilder::Slot> KOTRIL_CardBustinaLoadAsync::Slots() {
    return {
        {"counter", &_pref_counter, &_counter, {1.85f, -3.2f, 0}, kOne},
        {"cover", &_pref_cover, &_cover, {0, 0, 0}, kOne},
        {"destroy", &_pref_destroy, &_destroy, {2, 3.97f, 0}, kButton},
        {"power", &_pref_power, &_power, {0, 0, 0}, kOne},
        {"shadow", &_pref_shadow, &_shadow, {0, 0, 0}, kOne},
        {"title", &_pref_title, &_title, {0, 3.16f, 0}, kOne},
        {"utilizzata", &_pref_utilizzata, &_utilizzata, {0.42f, -3.2f, 0}, kOne},
    };
}
