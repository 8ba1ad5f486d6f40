// The hall's own-profile button and the card-code form's handlers.
#include "accounts/avatar_profile.h"
#include "accounts/form_register_card.h"
#include "accounts/profile_templates.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/texts.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/game_object.h"

// Opens the player's own profile over the hall and takes it away again, and closes the card-code
// form. The open profile is held in _avatarProfile, which blocks a second one. It ends through its
// exit handler, which gives the hall back and reloads the player, or through CloseAvatarProfile,
// which destroys it without doing either. Handlers are removed before the references are cleared,
// since the events are reached through those references.
void KOTRIL_MainMenuController::HandleButtons_OnButtonProfile() {
    if (_avatarProfile) return;
    const Template& t =
        _avatarProfileTemplate ? _avatarProfileTemplate : KOTRIL_ProfileTemplates::OwnProfile();
    GameObject* g = Instantiate(t, GetGameObject());
    auto* profile = g ? g->GetComponent<KOTRIL_AvatarProfile>() : nullptr;
    // Returning before Disable leaves the hall usable when no profile could be made.
    if (!profile) return;
    _avatarProfile = Ref<KOTRIL_AvatarProfile>(profile);
    auto* game = KOTRIL_GameData::Instance();
    // Any link of this chain may be missing; the profile then opens without the avatar's values.
    if (game && game->Player() && game->Player()->Properties() && game->Player()->Properties()->_avatar) {
        const auto& a = *game->Player()->Properties()->_avatar;
        profile->UpdateAll(a._grender, a._index_hair, a._index_head, a._index_body, a._index_legs,
                           a._index_gadget, a._index_color);
    }
    // Shown after UpdateAll, so the player's own figure is already set when the profile appears.
    g->SetActive(true);
    Disable();
    profile->OnExit.Add(this, &KOTRIL_MainMenuController::HandleAvatarProfile_OnExit);
    profile->OnErase.Add(this, &KOTRIL_MainMenuController::HandleAvatarProfile_OnErase);
}

void KOTRIL_MainMenuController::HandleAvatarProfile_OnExit() {
    if (_avatarProfile) {
        _avatarProfile->OnExit.Remove(this, &KOTRIL_MainMenuController::HandleAvatarProfile_OnExit);
        _avatarProfile->OnErase.Remove(this, &KOTRIL_MainMenuController::HandleAvatarProfile_OnErase);
    }
    // Cleared so that the profile button works again; the button's handler returns while this is
    // set.
    _avatarProfile = {};
    SetBarEnabled(true);
    if (_bottomButtons) _bottomButtons->SetActive(true);
    // Re-reads the player's avatar, reloads the deck and rebuilds the figures.
    StartRoutine(__getAvatar(Ref<KOTRIL_MainMenuController>(this)));
}

void KOTRIL_MainMenuController::CloseAvatarProfile() {
    // A figure's profile goes with the figures it belongs to.
    CloseFigureProfile();
    if (!_avatarProfile) return;
    // The handlers come off first, so destroying the profile cannot run the exit handler and start
    // another avatar request.
    _avatarProfile->OnExit.Remove(this, &KOTRIL_MainMenuController::HandleAvatarProfile_OnExit);
    _avatarProfile->OnErase.Remove(this, &KOTRIL_MainMenuController::HandleAvatarProfile_OnErase);
    Object::Destroy(_avatarProfile->GetGameObject());
    _avatarProfile = {};
}

// Shared by both handlers of the form. It does nothing when no form is open, so it may be called
// twice.
void KOTRIL_MainMenuController::DropRegisterCard() {
    if (!_registerCard) return;
    _registerCard->OnRegisterCard.Remove(this, &KOTRIL_MainMenuController::HandleRegisterCard_OnRegisterCard);
    _registerCard->OnClose.Remove(this, &KOTRIL_MainMenuController::HandleRegisterCard_OnClose);
    Object::Destroy(_registerCard->GetGameObject());
    _registerCard = {};
}

// The code goes nowhere: the hall only thanks the player.
void KOTRIL_MainMenuController::HandleRegisterCard_OnRegisterCard(std::string) {
    // The form goes before the box comes up, so the thanks never lie under it.
    DropRegisterCard();
    Disable();
    ShowMessageBox("", Util_Texts::getText(20032), 0);
}

void KOTRIL_MainMenuController::HandleRegisterCard_OnClose() {
    DropRegisterCard();
    SetBarEnabled(true);
    if (_bottomButtons) _bottomButtons->SetActive(true);
}
