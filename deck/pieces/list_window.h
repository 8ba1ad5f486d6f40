#pragma once
// A horizontally scrolled list that keeps only as many row objects as fit in the view plus one, and
// fills rows only for the list positions inside the view. List position p stands at x = p * stride in
// the scroll area's content container. The deck screen's card list and the shop's rows share it; the
// screen supplies how a row is filled and how the card of a position that left the view is released.
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class UIScrollableArea;

class ListWindow {
public:
    using FillRow = std::function<void(GameObject* row, int position)>;
    using ReleasePosition = std::function<void(int position)>;

    // Settings.
    Ref<UIScrollableArea> area;
    Template rowTemplate;
    float itemStride = 1;
    FillRow fill;
    ReleasePosition release;

    // State.
    std::vector<Ref<GameObject>> cachedContentItems;  // the active rows, from firstCachedItem on
    std::vector<Ref<GameObject>> unusedContentItems;  // inactive rows ready for reuse
    int firstCachedItem = -1;
    int maxVisibleItems = 0;

    // The width of a row object's layout bounds (x extent); 0 without a layout item.
    static float WidthOf(GameObject* row);
    // Makes maxVisibleItems = ceil(V / stride) + 1 inactive rows under the content container.
    void MakeRows();
    // Places and fills the rows for the current scroll position over n list positions; with refill
    // every row is rebuilt first and the list scrolls back to its start.
    void Update(bool refill, int n);
    // Every row object, active or not (for tests and the benchmark).
    int RowCount() const;
    void DestroyRows();

private:
    GameObject* TakeUnused();
    void Park(Ref<GameObject> row);
    void FillWindow(int firstVisible, int lastItem);
    bool _updating = false;
};
