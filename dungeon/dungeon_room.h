#pragma once
// The room picture of the maze: its four doors (hidden until the room has a neighbour on that side) and
// the locators where figures and the chest stand. A locator with a child is taken.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

class KOTRIL_DungeonDoor;
class KOTRIL_DungeonMapNode;

class KOTRIL_DungeonRoom : public Component {
public:
    Ref<KOTRIL_DungeonDoor> _doorLeft, _doorRight, _doorUp, _doorDown;
    std::vector<Ref<GameObject>> _locators;

    void SetMapNode(KOTRIL_DungeonMapNode* node) { _mapNode = node; }
    KOTRIL_DungeonMapNode* GetMapNode() const { return _mapNode; }
    // Stores the room and shows its doors, open towards visited neighbours or when nobody stands.
    void MapNode(KOTRIL_DungeonMapNode* node);

    const std::vector<Ref<GameObject>>& Locators() const { return _locators; }
    KOTRIL_DungeonDoor* Left() const { return _doorLeft.Get(); }
    KOTRIL_DungeonDoor* Right() const { return _doorRight.Get(); }
    KOTRIL_DungeonDoor* Up() const { return _doorUp.Get(); }
    KOTRIL_DungeonDoor* Down() const { return _doorDown.Get(); }
    // The door on a side, in the order left, right, up, down.
    KOTRIL_DungeonDoor* Door(int side) const;

    GameObject* GetLocatorByName(const std::string& name) const;
    // A free locator drawn at random; null when every locator is taken.
    GameObject* GetRandomLocator() const;

private:
    KOTRIL_DungeonMapNode* _mapNode = nullptr;
};
