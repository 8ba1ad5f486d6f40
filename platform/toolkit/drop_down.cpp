/*
 * Runs a drop-down from its control and its rows. Awake builds one row per option under `list` and
 * hides it; a click on the control toggles the list, and a click on a row goes through
 * DropDownItem to the owner's SetValue and then closes it. Both classes subscribe to their
 * TouchItem in OnEnable and unsubscribe in OnDisable.
 */
#include "platform/toolkit/drop_down.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

void DropDown::SetValue(int value, bool notify) {
    if (value < 0 || value >= static_cast<int>(options.size())) {
        Log::Warning("drop-down " + GetGameObject()->Path() + ": no option " + std::to_string(value));
        return;
    }
    const bool changed = value != _value;
    _value = value;
    Refresh();
    // Raised last, so listeners already find the new value and label. Choosing the current option
    // again raises nothing.
    if (changed && notify) OnValueChanged.Raise(value);
}

std::string DropDown::SelectedText() const {
    // With no options even the initial value 0 is out of range, and the text is empty.
    if (_value < 0 || _value >= static_cast<int>(options.size())) return {};
    return options[static_cast<std::size_t>(_value)];
}

// Turning input off also closes an open list; turning it on does not reopen it. SetValue still
// works from code in either state.
void DropDown::SetInputEnabled(bool on) {
    _inputEnabled = on;
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(on);
    if (!on) Close();
}

bool DropDown::IsOpen() const {
    return list && list->ActiveSelf();
}

void DropDown::Open() {
    if (_inputEnabled && list) list->SetActive(true);
}

void DropDown::Close() {
    if (list) list->SetActive(false);
}

// Rows are made here once, so `options` and `list` must be filled in before the control wakes;
// options added later get no row.
void DropDown::Awake() {
    if (GameObject* l = list.Get()) {
        // The open list draws over its own control and whatever lies below it.
        const Sprite* own = GetComponent<Sprite>();
        const std::string layer = own ? own->sortingLayerName : "Default";
        // A control at order 5 gets rows at 15 and their texts at 16.
        const int order = own ? own->sortingOrder + 10 : 10;
        for (std::size_t i = 0; i < options.size(); ++i) {
            auto* g = GameObject::Create("Item" + std::to_string(i), l);
            // Rows hang below the control: at height 0.5, row 0 sits at y -0.5 and row 2 at -1.5.
            // The small negative z puts them ahead of the list's own depth when touches are
            // picked.
            g->transform.SetLocalPosition({0, -itemHeight * static_cast<float>(i + 1), -0.1f});
            auto* s = g->AddComponent<Sprite>();
            s->SetSprite("ui", "DropDownItem");
            s->size = {4, itemHeight};
            s->sortingLayerName = layer;
            s->sortingOrder = order;
            g->AddComponent<BoxCollider>()->size = {4, itemHeight, 0};
            g->AddComponent<TouchItem>();
            auto* item = g->AddComponent<DropDownItem>();
            item->index = static_cast<int>(i);
            item->owner = Ref<DropDown>(this);
            auto* t = GameObject::Create("text", g)->AddComponent<TextMesh>();
            t->text = options[i];
            t->characterSize = itemHeight * 0.6f;
            t->sortingLayerName = layer;
            t->sortingOrder = order + 1;
        }
        l->SetActive(false);
    }
    Refresh();
}

void DropDown::OnEnable() {
    // Kept so that OnDisable unsubscribes from the same item; if that item is gone, the reference
    // yields null and nothing is done.
    _item = Ref<TouchItem>(GetComponent<TouchItem>());
    if (TouchItem* item = _item.Get()) item->OnClick.Add(this, &DropDown::Clicked);
}

void DropDown::OnDisable() {
    if (TouchItem* item = _item.Get()) item->OnClick.Remove(this, &DropDown::Clicked);
}

void DropDown::Clicked() {
    if (IsOpen())
        Close();
    else
        Open();
}

void DropDown::Refresh() {
    if (TextMesh* t = label.Get()) t->text = SelectedText();
}

void DropDownItem::OnEnable() {
    _item = Ref<TouchItem>(GetComponent<TouchItem>());
    if (TouchItem* item = _item.Get()) item->OnClick.Add(this, &DropDownItem::Clicked);
}

void DropDownItem::OnDisable() {
    if (TouchItem* item = _item.Get()) item->OnClick.Remove(this, &DropDownItem::Clicked);
}

void DropDownItem::Clicked() {
    DropDown* d = owner.Get();
    // A row ignores clicks once its owner is gone or has input turned off.
    if (!d || !d->InputEnabled()) return;
    d->SetValue(index);
    d->Close();
}
