/*
 * Keeps a small pool of row objects in step with the scroll position of a long list. Rows move
 * between two lists: active ones, which cover consecutive positions from firstCachedItem on, and
 * unused ones waiting for reuse. Update drops rows that left the window, extends the run at both
 * ends, and starts afresh through FillWindow when nothing of the old run remains. The content of a
 * row comes from the fill callback, and release is told which positions lie outside the window.
 */
#include "deck/pieces/list_window.h"

#include <algorithm>
#include <cmath>

#include "foundation/ui_scrollable_area.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/layout_item.h"

float ListWindow::WidthOf(GameObject* row) {
    LayoutItem* layout = row ? row->GetComponent<LayoutItem>() : nullptr;
    return layout ? layout->boundsMax.x - layout->boundsMin.x : 0.0f;
}

void ListWindow::MakeRows() {
    UIScrollableArea* scroll = area.Get();
    if (!scroll || itemStride <= 0) return;
    // The extra row covers a view that cuts through a row at both ends. With a view of 10 and a
    // stride of 3 this gives ceil(3.33) + 1 = 5 rows; at offset 2.5 the view spans 2.5 to 12.5 and
    // touches positions 0 to 4.
    maxVisibleItems = static_cast<int>(std::ceil(scroll->VisibleAreaLength() / itemStride)) + 1;
    GameObject* content = scroll->contentContainer.Get();
    for (int i = 0; i < maxVisibleItems; ++i) {
        GameObject* row = Instantiate(rowTemplate, content);
        // Rows are positioned here and nowhere else in this class. A row reused for another
        // position moves only if the fill callback moves it.
        row->transform.SetLocalPosition({static_cast<float>(i) * itemStride, 0, 0});
        row->SetActive(false);
        unusedContentItems.emplace_back(row);
    }
}

// Leaves firstCachedItem untouched, so a caller that goes on using the list must set it to -1, as
// Update does.
void ListWindow::DestroyRows() {
    for (auto& row : cachedContentItems)
        if (row) Object::Destroy(row.Get());
    for (auto& row : unusedContentItems)
        if (row) Object::Destroy(row.Get());
    cachedContentItems.clear();
    unusedContentItems.clear();
}

int ListWindow::RowCount() const {
    int count = 0;
    for (const auto& row : cachedContentItems) count += row ? 1 : 0;
    for (const auto& row : unusedContentItems) count += row ? 1 : 0;
    return count;
}

// Takes the oldest parked row and drops references whose object has been destroyed in the
// meantime. Null means the pool is used up, and callers then stop extending.
GameObject* ListWindow::TakeUnused() {
    while (!unusedContentItems.empty()) {
        Ref<GameObject> row = unusedContentItems.front();
        unusedContentItems.erase(unusedContentItems.begin());
        if (row) return row.Get();
    }
    return nullptr;
}

// The row is taken by value because Update passes an element of the active list and erases that
// element right afterwards.
void ListWindow::Park(Ref<GameObject> row) {
    if (!row) return;
    row->SetActive(false);
    unusedContentItems.push_back(std::move(row));
}

void ListWindow::Update(bool refill, int n) {
    UIScrollableArea* scroll = area.Get();
    if (!scroll || itemStride <= 0) return;
    // Moving the scroll position below raises the scroll event, which lands here again: this call
    // already places the rows for the new position.
    if (_updating) return;
    _updating = true;
    // The destructor clears the flag on every way out, also when a callback throws; otherwise
    // later updates would return without doing anything.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{_updating};
    const float stride = itemStride;
    const float visible = scroll->VisibleAreaLength();
    if (refill) {
        DestroyRows();
        firstCachedItem = -1;
        scroll->SetScrollPercentWithoutEvent(0);
        MakeRows();
    }

    // The scroll value is a fraction of the scrollable distance. With content 30, view 10 and
    // value 0.5 the offset is 10, and at stride 3 the first visible position is floor(3.33) = 3.
    // Content shorter than the view can give a negative offset, which is raised to 0.
    const float offset = scroll->Value() * (scroll->ContentLength() - visible);
    int firstVisible = std::max(0, static_cast<int>(std::floor(offset / stride)));

    const float newLength = stride * static_cast<float>(n);
    // The tolerance grows with the length, so rounding in long lists does not count as a change:
    // at 3000 it is 0.3.
    if (std::fabs(newLength - scroll->ContentLength()) > 1e-4f * std::max(1.0f, newLength)) {
        if (newLength < visible) {
            scroll->SetScrollPercentWithoutEvent(0);
            for (auto& row : cachedContentItems) Park(row);
            cachedContentItems.clear();
            firstCachedItem = -1;
            firstVisible = 0;
        }
        scroll->ContentLength(newLength);
        // The fraction is worked out again so that the view keeps its offset when the length
        // changes. Offset 10 in a new length of 50 with view 10 becomes 0.25; keeping 0.5 would
        // jump to offset 20.
        if (newLength > visible)
            scroll->Value(offset / (newLength - visible));
        else
            scroll->SetScrollPercentWithoutEvent(0);
    }

    // The end is exclusive. From position 3 with 5 rows it is 8, or 6 if the list has only 6
    // entries.
    const int lastItem = std::min(firstVisible + maxVisibleItems, n);
    if (firstCachedItem >= 0) {
        while (firstCachedItem < firstVisible && !cachedContentItems.empty()) {
            ++firstCachedItem;
            Park(cachedContentItems.front());
            cachedContentItems.erase(cachedContentItems.begin());
        }
        while (!cachedContentItems.empty() &&
               firstCachedItem + static_cast<int>(cachedContentItems.size()) > lastItem) {
            Park(cachedContentItems.back());
            cachedContentItems.pop_back();
        }
        // After a jump farther than the window no old row is left, and -1 sends control to
        // FillWindow below.
        if (cachedContentItems.empty()) {
            firstCachedItem = -1;
        } else {
            while (firstVisible < firstCachedItem) {
                GameObject* row = TakeUnused();
                if (!row) break;
                // The index moves only once a row is in hand, so firstCachedItem keeps matching
                // the first active row if the pool runs out.
                --firstCachedItem;
                cachedContentItems.insert(cachedContentItems.begin(), Ref<GameObject>(row));
                // Filling comes before activation, so the row does not appear with the content of
                // its former position.
                if (fill) fill(row, firstCachedItem);
                row->SetActive(true);
            }
            while (firstCachedItem + static_cast<int>(cachedContentItems.size()) < lastItem) {
                GameObject* row = TakeUnused();
                if (!row) break;
                const int p = firstCachedItem + static_cast<int>(cachedContentItems.size());
                cachedContentItems.emplace_back(row);
                if (fill) fill(row, p);
                row->SetActive(true);
            }
        }
    }
    if (firstCachedItem == -1) FillWindow(firstVisible, lastItem);
    // Cards of positions outside the window go, also after a jump that rebuilt every row.
    if (release) {
        // With rows on positions 3 to 7 of 30, release is called for 0 to 2 and for 8 to 29. This
        // happens on each completed update, so the callback must accept positions it has already
        // released.
        const int first = std::min(firstCachedItem, n);
        const int end = std::min(firstCachedItem + static_cast<int>(cachedContentItems.size()), n);
        for (int p = 0; p < first; ++p) release(p);
        for (int p = std::max(end, 0); p < n; ++p) release(p);
    }
}

// Expects an empty active list. If the range is empty, firstCachedItem is set without any row; the
// next Update sees the empty list and resets it to -1.
void ListWindow::FillWindow(int firstVisible, int lastItem) {
    firstCachedItem = firstVisible;
    for (int p = firstVisible; p < lastItem; ++p) {
        GameObject* row = TakeUnused();
        if (!row) break;
        cachedContentItems.emplace_back(row);
        if (fill) fill(row, p);
        row->SetActive(true);
    }
}
