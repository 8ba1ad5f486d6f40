#pragma once
// A dungeon opponent's profile: figure or totem, dungeon background, strength and results handed in by
// the arena, with challenge and exit buttons.
#include <memory>
#include <string>
#include <vector>

#include "dungeon/dungeon_map.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class Sprite;
class TextMesh;
class KOTRIL_AvatarCharacterSetup;

class KOTRIL_AvatarEnemyProfileDungeon : public Component {
public:
    using AvatarRef = std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>;
    using DungeonRef = std::shared_ptr<KOTRIL_DungeonMapNode::Avatar>;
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
    DungeonRef _dataDungeon;
    Ref<GameObject> _favourite;
    Ref<GameObject> _totems;
    Ref<GameObject> _dungeons;

    void Name(const std::string& text);
    void SetData(DungeonRef data, int forza, int vinte, int pareggiate, int perse);
    void SetData(AvatarRef data, int forza, int vinte, int pareggiate, int perse);
    void Enable();
    void Disable();
    void Handle_OnSfida();
    void Handle_OnExit();
    void ShowMessageBox(const std::string& caption, const std::string& text);
    void HandleMessageBox_OnOK();
    void Handle_OnSave();
    void HandleAvatarSetup_OnSaveError(std::string error);
    // Loads a server player's look and results as the server profile does online; nothing starts it.
    Routine __getInfo(int idPlayer);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowFigures(int forza, int vinte, int pareggiate, int perse);
    void SetStar();
};
