/*
 * Turns the editor panel's touches into events that the paper dolls and the profile listen to. The
 * part buttons and sex filters only announce themselves, leaving the change of look to the
 * listening dolls. Start loads the player's recorded look into the panel's own doll, and saving
 * raises two events in a fixed order before the panel goes.
 */
#include "accounts/avatar_setup.h"

#include "accounts/avatar_character_setup.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/toggle.h"

namespace {

void RaiseIfHeard(const Event<>& e) {
    if (!e.Empty()) e.Raise();
}

}  // namespace

void KOTRIL_AvatarSetup::HandleButton_Capelli() {
    RaiseIfHeard(OnButtonCapelli);
}
void KOTRIL_AvatarSetup::HandleButton_Volto() {
    RaiseIfHeard(OnButtonVolto);
}
void KOTRIL_AvatarSetup::HandleButton_Corpo() {
    RaiseIfHeard(OnButtonCorpo);
}
void KOTRIL_AvatarSetup::HandleButton_Gambe() {
    RaiseIfHeard(OnButtonGambe);
}
void KOTRIL_AvatarSetup::HandleButton_Extra() {
    RaiseIfHeard(OnButtonExtra);
}
// Steps the colour; nothing in the editor draws random parts.
void KOTRIL_AvatarSetup::HandleButton_Casuale() {
    RaiseIfHeard(OnButtonColore);
}

// Both filters are set from one flag, so they cannot end up both on or both off.
void KOTRIL_AvatarSetup::SetSex(bool male) {
    if (_buttonFilterMale) _buttonFilterMale->SetOn(male, false);
    if (_buttonFilterFemale) _buttonFilterFemale->SetOn(!male, false);
}

void KOTRIL_AvatarSetup::Handle_ToggleMaschio() {
    SetSex(true);
    RaiseIfHeard(OnButtonMaschio);
}

void KOTRIL_AvatarSetup::Handle_ToggleFemmina() {
    SetSex(false);
    RaiseIfHeard(OnButtonFemmina);
}

void KOTRIL_AvatarSetup::Handle_Save() {
    // The owner asks for this panel's destruction in OnSave; it only happens at the end of the frame.
    GameObject* panel = GetGameObject();
    // OnSave comes first: the profile closes the editor and shows its figure again in it, so that
    // is done by the time the listeners of OnButtonSave act.
    RaiseIfHeard(OnSave);
    RaiseIfHeard(OnButtonSave);
    Object::Destroy(panel);
}

void KOTRIL_AvatarSetup::Start() {
    auto* game = KOTRIL_GameData::Instance();
    // Stays null without a player, properties or avatar record. The doll then keeps the look it
    // has, and the male filter is chosen.
    const KOTRIL_ServerProtocol::AVATAR* record = nullptr;
    if (game && game->Player() && game->Player()->Properties())
        record = game->Player()->Properties()->_avatar.get();
    auto* doll = _avatar ? _avatar->GetComponent<KOTRIL_AvatarCharacterSetup>() : nullptr;
    if (doll && record)
        doll->UpdateAll(record->_grender, record->_index_hair, record->_index_head, record->_index_body,
                        record->_index_legs, record->_index_gadget, record->_index_color);
    // A _grender of 1 is male; any other value selects the female filter.
    SetSex(record ? record->_grender == 1 : true);
}
