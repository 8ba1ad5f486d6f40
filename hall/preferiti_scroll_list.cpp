/*
 * Answers presses on the two tabs by raising OnFilterPreferiti with the content object, showing
 * the wait label and noting the tab in _buttonLastUsed. Whoever listens fills the content;
 * HideAttendere ends the wait and shows the empty-list label when no row is there. Listeners must
 * be attached before Start, which requests the first list. While a favourite's removal is being
 * asked about, the tabs, list dragging and the exit are switched off.
 */
#include "hall/preferiti_scroll_list.h"

#include "accounts/favorite_star.h"
#include "hall/filter_button_preferiti.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/toggle.h"
#include "platform/toolkit/touch_item.h"

using Form = KOTRIL_PreferitiScrollList;
using Bar = KOTRIL_FilterButtonPreferiti;

// These events belong to their classes, not to one button, so OnDisable must take back each
// handler or a disabled form would go on reacting.
void Form::OnEnable() {
    Bar::OnFilterButtonPreferiti.Add(this, &Form::HandleButton_OnFilterButtonPreferiti);
    Bar::OnFilterButtonCerca.Add(this, &Form::HandleButton_OnFilterButtonCerca);
    KOTRIL_FavoriteStar::OnFavoriteBeforeDelete.Add(this, &Form::HandleOnFavorite_BeforeDelete);
    KOTRIL_FavoriteStar::OnFavoriteAfterDelete.Add(this, &Form::HandleOnFavorite_AfterDelete);
}

void Form::OnDisable() {
    Bar::OnFilterButtonPreferiti.Remove(this, &Form::HandleButton_OnFilterButtonPreferiti);
    Bar::OnFilterButtonCerca.Remove(this, &Form::HandleButton_OnFilterButtonCerca);
    KOTRIL_FavoriteStar::OnFavoriteBeforeDelete.Remove(this, &Form::HandleOnFavorite_BeforeDelete);
    KOTRIL_FavoriteStar::OnFavoriteAfterDelete.Remove(this, &Form::HandleOnFavorite_AfterDelete);
}

void Form::Start() {
    if (_buttonPreferiti) _buttonPreferiti->SetOn(true, false);
    // With _buttonLastUsed still unset, the shown-tab check fails and the first list is requested.
    HandleButton_OnFilterButtonPreferiti();
    UpdateContent();
    StartRoutine(__update(Ref<KOTRIL_ScrollListForm>(this)));
}

void Form::RaiseList() {
    // Without a listener nobody would fill the list, so the wait label is not shown either.
    if (OnFilterPreferiti.Empty()) return;
    OnFilterPreferiti.Raise(_content.Get());
    ShowAttendere();
}

void Form::HandleButton_OnFilterButtonPreferiti() {
    if (_buttonPreferiti && _buttonLastUsed.Get() == _buttonPreferiti.Get()) {
        // The shown tab is not loaded again.
        _buttonPreferiti->SetOn(true, false);
        return;
    }
    RaiseList();
    _buttonLastUsed = _buttonPreferiti.Get();
}

void Form::HandleButton_OnFilterButtonCerca() {
    RaiseList();
    // Recording this tab lets a later press on the other one load again.
    _buttonLastUsed = _buttonCerca.Get();
}

void Form::Handle_OnExit() {
    OnExit.Raise();
}

void Form::ShowAttendere() {
    if (_attendere) _attendere->GetGameObject()->SetActive(true);
    if (_info) _info->GetGameObject()->SetActive(false);
}

void Form::HideAttendere() {
    if (_attendere) _attendere->GetGameObject()->SetActive(false);
    // FirstRow counts live rows only, so dead ones do not hold the empty-list label back.
    if (_info) _info->GetGameObject()->SetActive(FirstRow() == nullptr);
}

void Form::SetButtons(bool enabled) {
    // Both tabs: either would load the list a second time over the one coming.
    for (const Ref<Toggle>* tab : {&_buttonPreferiti, &_buttonCerca})
        if (*tab)
            if (auto* item = (*tab)->GetGameObject()->GetComponent<TouchItem>()) item->SetEnabled(enabled);
    SetListTouch(enabled);
}

void Form::DisableButtons() {
    SetButtons(false);
}

void Form::EnableButtons() {
    SetButtons(true);
}

void Form::HandleOnFavorite_BeforeDelete() {
    DisableButtons();
    if (_buttonExit) _buttonExit->SetEnabled(false);
}

void Form::HandleOnFavorite_AfterDelete() {
    EnableButtons();
    if (_buttonExit) _buttonExit->SetEnabled(true);
}
