#pragma once
// What the two opponent profiles share: name, strength and result labels, the figure, the buttons that a box
// or the favourite star's question blocks, the challenge and exit events and the player-info request.
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"
#include "server/model/server_protocol.h"

class Sprite;
class TextMesh;
class KOTRIL_AvatarCharacterSetup;

class KOTRIL_OpponentProfile : public Component {
public:
    using AvatarRef = std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>;
    using DelegateOnExit = Event<>;
    using DelegateOnChallenge = Event<AvatarRef>;
    using DelegateLoaded = Event<>;
    DelegateOnExit OnExit;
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

    void Enable();
    void Disable();
    void Handle_OnSfida();
    void Handle_OnExit();
    void ShowMessageBox(const std::string& caption, const std::string& text);
    void HandleMessageBox_OnOK();
    void Handle_OnSave();
    void HandleAvatarSetup_OnSaveError(std::string error);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    struct InfoOptions {
        bool hallListOffline = true;   // offline, answer from "Xmls/hall" instead of posting
        bool botNameFromTexts = true;  // a computer player's name is the number of its text
        bool logAtSend = false;        // log the request when the form goes, not when the routine starts
    };
    // Asks "get_user_info.php" for a player's look and results and shows them.
    Routine GetInfo(int idPlayer, InfoOptions options);
    void ShowStar();

private:
    void ShowRecord(pugi::xml_node record, bool fromHallList, const InfoOptions& options);
};
