#pragma once
// Small scene pieces of the dungeon: a figure mirrored at random, sprites shown by resource name, and
// markers that only tag scene objects.
#include <string>
#include <vector>

#include "dungeon/model/dungeon_game_data.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

// Mirrors its object about half the time.
class KOTRIL_DungeonCustomAvatar : public Component {
public:
    void Start() override;
};

// Shows the sprite at _fileName while enabled; clears it when disabled.
class KOTRIL_DungeonLoadAvatar : public Component {
public:
    std::string _fileName;

    void Start() override;
    void OnDisable() override;
};

// Shows the sprite at _fileName, a little wider than the screen.
class KOTRIL_DungeonLoadBackground : public Component {
public:
    std::string _fileName;

    void Start() override;
};

class KOTRIL_Dungeon : public Component {
public:
    std::vector<Ref<GameObject>> _listRooms;
};

class KOTRIL_DungeonTotem : public Component {
public:
    KOTRIL_DungeonTotemType _type = KOTRIL_DungeonTotemType::kNone;
};

class KOTRIL_DungeonInUse : public Component {};
