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
    const Transform::ReadScope still;  // showing and hiding rows moves none of them
    const Transform& window = area->GetGameObject()->transform;
    const float centre = window.Position().y;
    const float half = area->VisibleAreaLength() * window.LossyScale().y / 2;
    int index = 0, lastShown = -2;
    for (GameObject* row = FirstRow(); row; row = NextRow(row), ++index) {
        auto* record = row->GetComponent<KOTRIL_TemplateRecord>();
        if (!record) continue;
        const float y = row->transform.Position().y, h = record->Height() / 2;
        const bool below = y + h <= centre - half;
        if (below && _lastShownRow >= 0 && index > _lastShownRow) break;
        const bool shown = !below && y - h < centre + half;
        record->ShowInWindow(shown);
        if (shown) lastShown = index;
    }
    // Nothing shown: the next clipping starts over from every row.
    _lastShownRow = lastShown >= 0 ? lastShown : -1;
}

GameObject* Form::AddElement(GameObject* row) {
    if (!row) return nullptr;
    _lastShownRow = -1;  // the new row is shown until the next clipping looks at it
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
