/*
 * Runs the player's own profile and the editor opened on top of it. OnEnable fills the labels from
 * the player object and the stored dungeon counters, then listens for the figure's save errors.
 * Opening the editor hides the figure and blocks the buttons; saving, or confirming an error box,
 * closes the editor and gives both back. Each subscription made here has a matching removal, in
 * OnDisable for the figure and in CloseEditor for the editor.
 */
#include "accounts/avatar_profile.h"

#include "accounts/avatar_character_setup.h"
#include "accounts/avatar_setup.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/audio_manager.h"
#include "platform/engine/game_object.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/toggle.h"

namespace {

// Labels are optional: a template that leaves one unset simply doesn't show that value.
void Show(const Ref<TextMesh>& label, const std::string& text) {
    if (label) label->SetText(text);
}

void Show(const Ref<TextMesh>& label, int n) {
    Show(label, std::to_string(n));
}

// The dungeon counters are kept per player: the id in decimal, then the key.
int Counter(const std::string& prefix, const char* key) {
    // For player 42 and "dungeonScontriPersi" this reads "42dungeonScontriPersi"; a counter never
    // written counts as 0.
    return PlayerPrefs::GetInt(prefix + key, 0);
}

}  // namespace

KOTRIL_AvatarCharacterSetup* KOTRIL_AvatarProfile::Figure() const {
    return _avatar ? _avatar->GetComponent<KOTRIL_AvatarCharacterSetup>() : nullptr;
}

// The doll is expected on the editor's first child, so the order of children in that template
// matters.
KOTRIL_AvatarCharacterSetup* KOTRIL_AvatarProfile::EditorDoll() const {
    if (!_avatarSetup || _avatarSetup->ChildCount() == 0) return nullptr;
    return _avatarSetup->GetChild(0)->GetComponent<KOTRIL_AvatarCharacterSetup>();
}

void KOTRIL_AvatarProfile::UpdateAll(int grender, int indexCapelli, int indexVolto, int indexCorpo,
                                     int indexGambe, int indexGadget, int indexColor) {
    if (auto* figure = Figure())
        figure->UpdateAll(grender, indexCapelli, indexVolto, indexCorpo, indexGambe, indexGadget, indexColor);
}

void KOTRIL_AvatarProfile::Enable() {
    for (const auto& b : _buttons)
        if (b)
            if (auto* box = b->GetComponent<BoxCollider>()) box->SetEnabled(true);
}

// Only the colliders are switched, so the buttons stay visible but take no touches. Calls are not
// counted: after two Disable calls, one Enable frees everything.
void KOTRIL_AvatarProfile::Disable() {
    for (const auto& b : _buttons)
        if (b)
            if (auto* box = b->GetComponent<BoxCollider>()) box->SetEnabled(false);
}

void KOTRIL_AvatarProfile::OnEnable() {
    // Offline there is no server account: the third and fourth buttons (erase among them) go.
    if (KOTRIL_GameData::OFFLINE)
        for (std::size_t i = 2; i < 4 && i < _buttons.size(); ++i)
            if (_buttons[i]) _buttons[i]->SetActive(false);

    auto* game = KOTRIL_GameData::Instance();
    // Stays empty without a player, in which case the counters are read under the bare keys.
    std::string prefix;
    if (game && game->Player()) {
        KOTRIL_Player& player = *game->Player();
        const int exp = player.Deck().ExpFromCardsPower();
        // A negative strength means there is no value to show, hence the dash.
        Show(_expGiocatore, exp < 0 ? std::string("-") : std::to_string(exp));
        if (player.Properties() && player.Properties()->_avatar) {
            const auto& a = *player.Properties()->_avatar;
            Show(_partiteVinte, a._challenge_win);
            Show(_partitePerse, a._challenge_lose);
            Show(_partitePareggiate, a._challenge_draw);
            Show(_partiteTotali, a._challenge_win + a._challenge_lose + a._challenge_draw);
        }
        Show(_numeroCarte, player.Deck().Count());
        prefix = std::to_string(player.GetID());
    }
    const int defeated = Counter(prefix, "dungeonAvversariSconfitti");
    const int drawn = Counter(prefix, "dungeonScontriPareggiati");
    const int lost = Counter(prefix, "dungeonScontriPersi");
    Show(_dungeonMissioniCompletate, Counter(prefix, "dungeonMissioniCompletate"));
    // Opponents faced has no counter of its own: 7 defeated, 2 drawn and 3 lost show 12.
    Show(_dungeonAvversariSfidati, defeated + drawn + lost);
    Show(_dungeonPartiteVinte, defeated);
    Show(_dungeonPartitePareggiate, drawn);
    Show(_dungeonPartitePerse, lost);
    Show(_dungeonNumeroCarteVinte, Counter(prefix, "dungeonCartaPremioVinte"));

    // A refused save reaches us through the figure, whose request is the one the server gets.
    if (auto* figure = Figure()) {
        // Remembered so that OnDisable unsubscribes from this very object, even if _avatar has
        // been changed in the meantime.
        _followedFigure = Ref<KOTRIL_AvatarCharacterSetup>(figure);
        figure->OnSaveError.Add(this, &KOTRIL_AvatarProfile::HandleAvatarSetup_OnSaveError);
    }
}

void KOTRIL_AvatarProfile::OnDisable() {
    if (_followedFigure)
        _followedFigure->OnSaveError.Remove(this, &KOTRIL_AvatarProfile::HandleAvatarSetup_OnSaveError);
    _followedFigure = {};
    // An open editor goes with the profile, which also drops the subscriptions that point back
    // here.
    if (_avatarSetup) CloseEditor();
}

void KOTRIL_AvatarProfile::Start() {
    auto* game = KOTRIL_GameData::Instance();
    Show(_title, game && game->Player() ? game->Player()->GetName() : std::string("DEMO"));
}

// Toggles and panels all follow the one flag, so exactly one tab is shown whichever was open
// before. Selecting the current tab again changes nothing but still plays the sound.
void KOTRIL_AvatarProfile::SelectTab(bool profile) {
    if (_buttonProfile) _buttonProfile->SetOn(profile, false);
    if (_buttonMissioni) _buttonMissioni->SetOn(!profile, false);
    if (_parametersProfile) _parametersProfile->SetActive(profile);
    if (_parametersMissions) _parametersMissions->SetActive(!profile);
    Util_AudioManager::Play("Tap", 0);
}

// The two handlers are crossed: the template binds each to the other tab's button.
void KOTRIL_AvatarProfile::Handle_ToggleProfile() {
    SelectTab(false);
}
void KOTRIL_AvatarProfile::Handle_ToggleMissioni() {
    SelectTab(true);
}

void KOTRIL_AvatarProfile::Handle_OnSetup() {
    // One editor at a time: the reference is cleared only in CloseEditor, and until then further
    // presses are ignored.
    if (_avatarSetup) return;
    GameObject* editor = Instantiate(_templatesAvatarSetup, GetGameObject());
    if (!editor) return;
    _avatarSetup = Ref<GameObject>(editor);
    editor->SetActive(true);
    if (auto* panel = editor->GetComponent<KOTRIL_AvatarSetup>())
        panel->OnSave.Add(this, &KOTRIL_AvatarProfile::Handle_OnSave);
    if (auto* doll = EditorDoll()) {
        // Kept apart from _avatarSetup so CloseEditor can unsubscribe from the doll without
        // searching the editor's children again.
        _editorDoll = Ref<KOTRIL_AvatarCharacterSetup>(doll);
        doll->OnSaveError.Add(this, &KOTRIL_AvatarProfile::HandleAvatarSetup_OnSaveError);
    }
    // The figure gives way to the editor's doll; Handle_OnSave or HandleMessageBox_OnOK shows it
    // again.
    if (auto* figure = Figure()) figure->Hide();
    Disable();
}

// Listeners come off first, then the panel is destroyed, then the references are cleared. Clearing
// them at once lets Handle_OnSetup open a new editor without waiting for the destruction. Each
// part is tested by itself, so a second call does nothing.
void KOTRIL_AvatarProfile::CloseEditor() {
    if (_avatarSetup)
        if (auto* panel = _avatarSetup->GetComponent<KOTRIL_AvatarSetup>())
            panel->OnSave.Remove(this, &KOTRIL_AvatarProfile::Handle_OnSave);
    if (_editorDoll)
        _editorDoll->OnSaveError.Remove(this, &KOTRIL_AvatarProfile::HandleAvatarSetup_OnSaveError);
    _editorDoll = {};
    if (_avatarSetup) Object::Destroy(_avatarSetup.Get());
    _avatarSetup = {};
}

// Runs inside the panel's own Handle_Save, which goes on using the panel after this returns; that
// works because destruction is deferred.
void KOTRIL_AvatarProfile::Handle_OnSave() {
    CloseEditor();
    if (auto* figure = Figure()) figure->Show();
    Enable();
}

// Reached from the figure as well as from the editor's doll, so the editor may be open or already
// closed at this point.
void KOTRIL_AvatarProfile::HandleAvatarSetup_OnSaveError(std::string error) {
    if (auto* figure = Figure()) figure->Hide();
    ShowMessageBox("", error);
}

void KOTRIL_AvatarProfile::ShowMessageBox(const std::string& caption, const std::string& text) {
    Disable();
    GameObject* box = Instantiate(_templatesDialogMessageBox);
    if (!box) return;
    _messageBox = Ref<GameObject>(box);
    // Text, buttons and listener are set while the form is being prepared, before the box is
    // switched on below.
    if (auto* form = box->GetComponent<KOTRIL_FormMessageBox>()) {
        form->setText(text);
        form->setCaption(caption);
        // An error told: OK alone, which gives the profile back.
        form->HideNO();
        form->OnOK.Add(this, &KOTRIL_AvatarProfile::HandleMessageBox_OnOK);
    }
    box->SetActive(true);
}

void KOTRIL_AvatarProfile::HandleMessageBox_OnOK() {
    // If the error came while the editor was open, confirming it also ends the editing; the player
    // returns to the profile, not to the editor.
    if (_avatarSetup) CloseEditor();
    if (auto* figure = Figure()) figure->Show();
    Enable();
}

void KOTRIL_AvatarProfile::Handle_OnExit() {
    // The object is fetched before the event and destroyed after it, so listeners still find the
    // profile in place.
    GameObject* dialog = GetGameObject();
    if (!OnExit.Empty()) OnExit.Raise();
    Object::Destroy(dialog);
}

void KOTRIL_AvatarProfile::Handle_OnErase() {
    // Only announces the wish; the profile neither deletes anything nor closes itself here.
    if (!OnErase.Empty()) OnErase.Raise();
}
