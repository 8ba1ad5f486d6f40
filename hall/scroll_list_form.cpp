#include "hall/scroll_list_form.h"

#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "hall/template_record.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

using Form = KOTRIL_ScrollListForm;

Routine Form::__update(Ref<Form> self) {
    while (self && self->WaitLabelRuns()) {
        const int step = self->_index;
        if (step >= 0 && step <= 3 && self->_attendere)
            self->_attendere->text = Util_Texts::getText(20000 + step);
        if (step == 5) {
            if (self->_attendere) self->_attendere->text = Util_Texts::getText(20000);
            self->_index = -1;
        }
        ++self->_index;
        co_await WaitForSeconds(kWaitStep);
    }
}

GameObject* Form::Anchor() const {
    GameObject* content = _content.Get();
    return content && content->ChildCount() > 0 ? content->GetChild(0) : nullptr;
}

GameObject* Form::FirstRow() const {
    GameObject* anchor = Anchor();
    if (!anchor) return nullptr;
    for (GameObject* child : anchor->Children())
        if (child->IsAlive()) return child;
    return nullptr;
}

GameObject* Form::NextRow(GameObject* row) {
    for (GameObject* child : row->Children())
        if (child->IsAlive() && child->GetComponent<KOTRIL_TemplateRecord>()) return child;
    return nullptr;
}

void Form::ClipRows() {
    const UIScrollableArea* area = _scrollArea.Get();
    if (!area) return;
    const Transform& window = area->GetGameObject()->transform;
    const float centre = window.Position().y;
    const float half = area->VisibleAreaLength() * window.LossyScale().y / 2;
    // Rows hang downwards, so those shown are one run: the walk starts at the last run's first row, takes in
    // the rows above it that a scroll brought in, and ends below the window past the last run's end. A new
    // row, or a run gone wholly out, makes it look at every row.
    const auto place = [&](GameObject* row, const KOTRIL_TemplateRecord& record) {
        const float y = row->transform.Position().y, h = record.Height() / 2;
        return y + h <= centre - half ? 1 : (y - h >= centre + half ? -1 : 0);  // below, above, in
    };
    GameObject* row = _walkAll ? nullptr : _firstShown.Get();
    const GameObject* lastRunEnd = _walkAll ? nullptr : _lastShown.Get();
    if (!row || !lastRunEnd) {
        row = FirstRow();
        lastRunEnd = nullptr;
    } else {
        for (GameObject* up = row->Parent(); up; up = up->Parent()) {
            const auto* record = up->IsAlive() ? up->GetComponent<KOTRIL_TemplateRecord>() : nullptr;
            if (!record || place(up, *record) < 0) break;
            row = up;
        }
    }
    bool pastRun = false;
    GameObject *firstShown = nullptr, *lastShown = nullptr;
    for (; row; row = NextRow(row)) {
        auto* record = row->GetComponent<KOTRIL_TemplateRecord>();
        if (!record) continue;
        const int where = place(row, *record);
        if (where > 0 && pastRun) break;  // the rows further down were hidden before
        record->ShowInWindow(where == 0);
        if (where == 0) {
            if (!firstShown) firstShown = row;
            lastShown = row;
        }
        if (row == lastRunEnd) pastRun = true;
    }
    _firstShown = Ref<GameObject>(firstShown);
    _lastShown = Ref<GameObject>(lastShown);
    _walkAll = firstShown == nullptr;
}

GameObject* Form::AddElement(GameObject* row) {
    if (!row) return nullptr;
    _walkAll = true;  // the new row is shown until the next clipping looks at it
    if (GameObject* last = _last.Get()) {
        const auto* record = last->GetComponent<KOTRIL_TemplateRecord>();
        const float height = record ? record->Height() : 0;
        row->SetActive(true);
        row->SetParent(last, false);
        row->transform.SetLocalPosition({0, -kRowSpacing * height, 0});
        _last = row;
        return nullptr;
    }
    GameObject* anchor = Anchor();
    if (!anchor) {
        // Nowhere to hang it: it must not stay behind, unplaced.
        Object::Destroy(row);
        return nullptr;
    }
    row->SetActive(true);
    row->SetParent(anchor, false);
    row->transform.SetLocalPosition({0, 0, 0});
    _last = row;
    return row;
}

void Form::UpdateContent() {
    UIScrollableArea* area = _scrollArea.Get();
    if (!area) return;
    area->ContentLength(area->MeasureContentLength());
    area->ResetScroll();
}

void Form::SetListTouch(bool enabled) {
    if (UIScrollableArea* area = _scrollArea.Get())
        if (TouchItem* item = area->backgroundUIItem.Get())
            if (auto* collider = item->GetGameObject()->GetComponent<BoxCollider>())
                collider->SetEnabled(enabled);
}
