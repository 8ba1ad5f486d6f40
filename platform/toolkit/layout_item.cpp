/*
 * Stacks items along one axis. Changes to a container's list go through Refresh, which recomputes
 * positions and length before OnChangeContent is raised. Reshape changes an item's bounds and
 * tells its listeners, but moves nothing itself.
 */
#include "platform/toolkit/layout_item.h"

#include <algorithm>

void LayoutItem::Reshape(Vector3 deltaMin, Vector3 deltaMax) {
    boundsMin += deltaMin;
    boundsMax += deltaMax;
    OnReshape.Raise(deltaMin, deltaMax);
}

void LayoutContainer::AddItem(LayoutItem* item) {
    if (!item) return;
    _items.emplace_back(item);
    Refresh();
    OnChangeContent.Raise();
}

void LayoutContainer::RemoveItem(LayoutItem* item) {
    auto it = std::find_if(_items.begin(), _items.end(),
                           [item](const Ref<LayoutItem>& r) { return r.Get() == item; });
    if (it == _items.end()) return;
    _items.erase(it);
    Refresh();
    OnChangeContent.Raise();
}

void LayoutContainer::Clear() {
    _items.clear();
    Refresh();
    OnChangeContent.Raise();
}

float LayoutContainer::Refresh() {
    // Drops items that no longer exist, so the loop can use the pointers unchecked.
    std::erase_if(_items, [](const Ref<LayoutItem>& r) { return !r; });
    float at = 0;
    bool first = true;
    for (const Ref<LayoutItem>& r : _items) {
        LayoutItem* item = r.Get();
        // Inactive items stay listed but take neither length nor spacing.
        if (!item->GetGameObject()->ActiveSelf()) continue;
        if (!first) at += spacing;
        first = false;
        Transform& t = item->GetGameObject()->transform;
        Vector3 p = t.LocalPosition();
        if (vertical) {
            // Puts the item's top edge at -at. Two items with bounds -0.5 to 0.5 and spacing 0.25
            // land at y -0.5 and -1.75, for a length of 2.25.
            p.y = -at - item->boundsMax.y;
            at += item->Size().y;
        } else {
            p.x = at - item->boundsMin.x;
            at += item->Size().x;
        }
        t.SetLocalPosition(p);
    }
    _length = at;
    return at;
}
