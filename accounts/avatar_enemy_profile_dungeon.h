#pragma once
// A dungeon opponent's profile: figure or totem, dungeon background, strength and results handed in by
// the arena, with challenge and exit buttons.
#include "accounts/opponent_profile.h"
#include "dungeon/model/dungeon_map.h"

class KOTRIL_AvatarEnemyProfileDungeon : public KOTRIL_OpponentProfile {
public:
    using DungeonRef = std::shared_ptr<KOTRIL_DungeonMapNode::Avatar>;

    DungeonRef _dataDungeon;
    Ref<GameObject> _totems;
    Ref<GameObject> _dungeons;

    void Name(const std::string& text);
    void SetData(DungeonRef data, int forza, int vinte, int pareggiate, int perse);
    void SetData(AvatarRef data, int forza, int vinte, int pareggiate, int perse);
    // Loads a server player's look and results as the server profile does online; nothing starts it.
    Routine __getInfo(int idPlayer);

    void Start() override;

private:
    void ShowFigures(int forza, int vinte, int pareggiate, int perse);
};
