#pragma once
// Layout: an item has bounds (local minimum and maximum corners) that a container reshapes; a container
// stacks its items along one axis and tells when its content changed.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

class LayoutItem : public Component {
public:
    Event<Vector3, Vector3> OnReshape;  // the changes of the minimum and maximum corners
    Vector3 boundsMin{-0.5f, -0.5f, 0};
    Vector3 boundsMax{0.5f, 0.5f, 0};

    Vector3 Size() const { return boundsMax - boundsMin; }
    void Reshape(Vector3 deltaMin, Vector3 deltaMax);
};

class LayoutContainer : public Component {
public:
    Event<> OnChangeContent;
    bool vertical = true;  // top to bottom; else left to right
    float spacing = 0;

    void AddItem(LayoutItem* item);
    void RemoveItem(LayoutItem* item);
    void Clear();
    // Places the items one after another from the container's origin; returns the length they take.
    float Refresh();
    float ContentLength() const { return _length; }
    std::size_t ItemCount() const { return _items.size(); }

private:
    std::vector<Ref<LayoutItem>> _items;
    float _length = 0;
};
