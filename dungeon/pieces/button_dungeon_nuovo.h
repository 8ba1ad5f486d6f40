#pragma once
// The "new" badge on the hall's dungeon button: shown until the player has opened the dungeon once (the
// button stores 1 under the key when pressed; the tutorial reset clears it).
#include "platform/engine/component.h"

class KOTRIL_ButtonDungeonNuovo : public Component {
public:
    static constexpr const char* kKey = "_dungeonNuovoAlert";
    Ref<GameObject> _nuovoAlert;

    void Start() override;
};
