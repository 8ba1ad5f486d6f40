/*
 * Declares the panel that ties together three separately built objects: the figure, the editor and
 * the message box. The public references are filled from outside, while the private ones track
 * which dolls are currently being listened to. The handlers rely on Disable and Enable being
 * called in pairs around the editor and the box.
 */
#pragma once
// The logged-on player's own profile: name, figure, challenge and dungeon statistics on two tabs, the
// avatar editor, exit and erase-account buttons.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class TextMesh;
class Toggle;
class KOTRIL_AvatarCharacterSetup;

class KOTRIL_AvatarProfile : public Component {
public:
    using DelegateOnExit = Event<>;
    // Raised just before the profile destroys itself, so a listener must not keep a pointer to it.
    DelegateOnExit OnExit;
    DelegateOnExit OnErase;

    Template _templatesDialogMessageBox;
    Template _templatesAvatarSetup;
    Ref<TextMesh> _title;
    Ref<TextMesh> _expGiocatore;
    Ref<TextMesh> _partiteTotali;
    Ref<TextMesh> _partiteVinte;
    Ref<TextMesh> _partitePerse;
    Ref<TextMesh> _partitePareggiate;
    Ref<TextMesh> _numeroCarte;
    Ref<TextMesh> _dungeonMissioniCompletate;
    Ref<TextMesh> _dungeonAvversariSfidati;
    Ref<TextMesh> _dungeonPartiteVinte;
    Ref<TextMesh> _dungeonPartitePerse;
    Ref<TextMesh> _dungeonPartitePareggiate;
    Ref<TextMesh> _dungeonNumeroCarteVinte;
    Ref<Toggle> _buttonProfile;
    Ref<Toggle> _buttonMissioni;
    Ref<GameObject> _eraseButton;
    // The order counts: offline, the entries at index 2 and 3 are hidden. Empty entries are
    // allowed and skipped.
    std::vector<Ref<GameObject>> _buttons;
    // Must carry a KOTRIL_AvatarCharacterSetup itself; without one, the figure is left out of
    // every step.
    Ref<GameObject> _avatar;
    Ref<GameObject> _parametersProfile;
    Ref<GameObject> _parametersMissions;
    // Set exactly while the editor is open, and tested as that flag.
    Ref<GameObject> _avatarSetup;
    Ref<GameObject> _messageBox;

    void UpdateAll(int grender, int indexCapelli, int indexVolto, int indexCorpo, int indexGambe,
                   int indexGadget, int indexColor);
    void Enable();
    void Disable();

    void Handle_ToggleProfile();
    void Handle_ToggleMissioni();
    void Handle_OnSetup();
    void Handle_OnExit();
    void Handle_OnErase();
    void Handle_OnSave();
    void HandleAvatarSetup_OnSaveError(std::string error);
    void HandleMessageBox_OnOK();
    void ShowMessageBox(const std::string& caption, const std::string& text);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    KOTRIL_AvatarCharacterSetup* Figure() const;
    KOTRIL_AvatarCharacterSetup* EditorDoll() const;
    void CloseEditor();
    void SelectTab(bool profile);
    // The doll whose save errors we follow while enabled: the figure's, which outlives the editor.
    Ref<KOTRIL_AvatarCharacterSetup> _followedFigure;
    // The doll inside the open editor; empty whenever no editor is open.
    Ref<KOTRIL_AvatarCharacterSetup> _editorDoll;
};
