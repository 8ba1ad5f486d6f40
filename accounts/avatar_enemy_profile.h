#pragma once
// Another player's profile: figure and results loaded from the server (offline, from the built-in hall
// list), with challenge, exit and erase buttons.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"
#include "server/server_protocol.h"

class Sprite;
class TextMesh;
class KOTRIL_AvatarCharacterSetup;

class KOTRIL_AvatarEnemyProfile : public Component {
public:
    using AvatarRef = std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>;
    using DelegateOnExit = Event<>;
    using DelegateOnErase = Event<>;
    using DelegateOnChallenge = Event<AvatarRef>;
    using DelegateLoaded = Event<>;
    DelegateOnExit OnExit;
    DelegateOnErase OnErase;
    DelegateOnChallenge OnChallenge;
    DelegateLoaded OnLoaded;

    Template _templatesDialogMessageBox;
    Ref<TextMesh> _name;
    Ref<TextMesh> _expGiocatore;
    Ref<TextMesh> _partiteTotali;
    Ref<TextMesh> _partiteVinte;
    Ref<TextMesh> _partitePerse;
    Ref<TextMesh> _partitePareggiate;
    Ref<TextMesh> _numeroCarte;
    Ref<KOTRIL_AvatarCharacterSetup> _avatar;
    Ref<Sprite> _background;
    std::vector<Ref<GameObject>> _buttons;
    Ref<GameObject> _messageBox;
    AvatarRef _data;
    Ref<GameObject> _favourite;

    void SetData(AvatarRef data);
    void Enable();
    void Disable();
    void Handle_OnSfida();
    void Handle_OnExit();
    void Handle_OnErase();
    void ShowMessageBox(const std::string& caption, const std::string& text);
    void HandleMessageBox_OnOK();
    void Handle_OnSave();
    void HandleAvatarSetup_OnSaveError(std::string error);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine __getInfo(int idPlayer);
};
