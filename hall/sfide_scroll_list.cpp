/*
 * Loads the challenges form's lists: class-wide events from the filter bar reach the handlers
 * here, which raise the form's own event with the content object, show the wait label and record
 * the control in _buttonLastUsed. That record keeps a press on the shown tab from loading it
 * again; only the search control skips the check. The listener fills the content, and
 * HideAttendere ends the wait and picks the empty-list text by the tab that is on. Listeners must
 * be attached before Start, which requests the first list.
 */
#include "hall/sfide_scroll_list.h"

#include "accounts/favorite_star.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "hall/filter_button.h"
#include "hall/filter_button_match.h"
#include "hall/main_menu_controller.h"
#include "hall/template_record.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/toggle.h"
#include "platform/toolkit/touch_item.h"

namespace {

using Form = KOTRIL_SfideScrollList;

// Works on the TouchItem beside the control, so a tab loses its presses but keeps its on or off
// state. Unset controls and those without a TouchItem are skipped.
void Switch(Component* control, bool enabled) {
    if (!control) return;
    if (auto* item = control->GetGameObject()->GetComponent<TouchItem>()) item->SetEnabled(enabled);
}

// An unset tab counts as off.
bool IsOn(const Ref<Toggle>& tab) {
    return tab && tab->IsOn();
}

}  // namespace

void Form::OnEnable() {
    KOTRIL_FilterButton::OnFilterButtonInCorso.Add(this, &Form::HandleButton_OnFilterButtonInCorso);
    // The handler's name has two overloads; the cast picks the one without arguments, which passes
    // force as false.
    KOTRIL_FilterButton::OnFilterButtonInAttesa.Add(
        this, static_cast<void (Form::*)()>(&Form::HandleButton_OnFilterButtonInAttesa));
    KOTRIL_FilterButton::OnFilterButtonCompletate.Add(this, &Form::HandleButton_OnFilterButtonCompletate);
    KOTRIL_FilterButton::OnFilterButtonAvatars.Add(this, &Form::HandleButton_OnFilterButtonAvatars);
    KOTRIL_FilterButton::OnFilterButtonAvatarsAll.Add(this, &Form::HandleButton_OnFilterButtonAvatarsAll);
    KOTRIL_FilterButton::OnFilterButtonAvatarsOnLine.Add(this,
                                                         &Form::HandleButton_OnFilterButtonAvatarsOnLine);
    KOTRIL_FilterButton::OnFilterButtonAvatarsOffLine.Add(this,
                                                          &Form::HandleButton_OnFilterButtonAvatarsOffLine);
    KOTRIL_FilterButton::OnFilterButtonSearch.Add(this, &Form::HandleButton_OnFilterButtonAvatarsSearch);
    KOTRIL_FilterButtonMatchAccept::OnPressButtonRemoveMatch.Add(
        this, &Form::HandleButton_OnPressButtonRemoveMatch);
    KOTRIL_FavoriteStar::OnFavoriteBeforeDelete.Add(this, &Form::HandleOnFavorite_BeforeDelete);
    KOTRIL_FavoriteStar::OnFavoriteAfterDelete.Add(this, &Form::HandleOnFavorite_AfterDelete);
    // This control goes straight to the main menu controller, with no handler of the form in
    // between.
    if (TouchItem* ranking = _buttonRanking.Get())
        ranking->OnClick.Add(&KOTRIL_MainMenuController::OnButtonLeaderboard);
}

// Mirrors OnEnable pair by pair, down to the same overload. A pair left out would keep a
// class-wide event calling a disabled form, and enabling it again would add the handler once more.
void Form::OnDisable() {
    KOTRIL_FilterButton::OnFilterButtonInCorso.Remove(this, &Form::HandleButton_OnFilterButtonInCorso);
    KOTRIL_FilterButton::OnFilterButtonInAttesa.Remove(
        this, static_cast<void (Form::*)()>(&Form::HandleButton_OnFilterButtonInAttesa));
    KOTRIL_FilterButton::OnFilterButtonCompletate.Remove(this, &Form::HandleButton_OnFilterButtonCompletate);
    KOTRIL_FilterButton::OnFilterButtonAvatars.Remove(this, &Form::HandleButton_OnFilterButtonAvatars);
    KOTRIL_FilterButton::OnFilterButtonAvatarsAll.Remove(this, &Form::HandleButton_OnFilterButtonAvatarsAll);
    KOTRIL_FilterButton::OnFilterButtonAvatarsOnLine.Remove(this,
                                                            &Form::HandleButton_OnFilterButtonAvatarsOnLine);
    KOTRIL_FilterButton::OnFilterButtonAvatarsOffLine.Remove(
        this, &Form::HandleButton_OnFilterButtonAvatarsOffLine);
    KOTRIL_FilterButton::OnFilterButtonSearch.Remove(this, &Form::HandleButton_OnFilterButtonAvatarsSearch);
    KOTRIL_FilterButtonMatchAccept::OnPressButtonRemoveMatch.Remove(
        this, &Form::HandleButton_OnPressButtonRemoveMatch);
    KOTRIL_FavoriteStar::OnFavoriteBeforeDelete.Remove(this, &Form::HandleOnFavorite_BeforeDelete);
    KOTRIL_FavoriteStar::OnFavoriteAfterDelete.Remove(this, &Form::HandleOnFavorite_AfterDelete);
    // Relies on _buttonRanking still being the item OnEnable used; after a swap the old item would
    // keep its handler.
    if (TouchItem* ranking = _buttonRanking.Get())
        ranking->OnClick.Remove(&KOTRIL_MainMenuController::OnButtonLeaderboard);
}

void Form::Start() {
    if (Toggle* tab = _buttonInCorso.Get()) tab->SetOn(true, false);
    // _buttonLastUsed is still unset, so the tab does not count as shown and its list is
    // requested.
    HandleButton_OnFilterButtonInCorso();
    UpdateContent();
    // The routine holds a Ref and tests it at each step, so the label's cycle ends once the form
    // is gone.
    StartRoutine(__update(Ref<KOTRIL_ScrollListForm>(this)));
}

// With no listener the wait label stays hidden and the match tabs stay usable, since nobody would
// come to call HideAttendere.
void Form::RaiseFilter(const Event<GameObject*>& event) {
    if (event.Empty()) return;
    event.Raise(_content.Get());
    ShowAttendere();
}

// Compares components, not names: with the waiting tab recorded, a press on the completed tab
// raises its event and records it, and a second press returns early. An unset tab never matches,
// so its event is raised each time.
void Form::Tab(const Ref<Toggle>& tab, const Event<GameObject*>& event) {
    if (tab && _buttonLastUsed.Get() == tab.Get()) {
        // The shown tab is not loaded again.
        tab->SetOn(true, false);
        return;
    }
    RaiseFilter(event);
    // Recorded even when nobody listened; a later press on this tab then returns early without
    // loading.
    _buttonLastUsed = tab.Get();
}

void Form::HandleButton_OnFilterButtonInCorso() {
    Tab(_buttonInCorso, OnFilterInCorso);
}

void Form::HandleButton_OnFilterButtonInAttesa(bool force) {
    // This check comes before force, so a forced call does not reload a waiting list that is
    // already shown.
    if (_buttonInAttesa && _buttonLastUsed.Get() == _buttonInAttesa.Get()) {
        _buttonInAttesa->SetOn(true, false);
        return;
    }
    // Only the three match tabs are moved; the player tabs keep their state.
    if (force) {
        if (_buttonInCorso) _buttonInCorso->SetOn(false, false);
        if (_buttonInAttesa) _buttonInAttesa->SetOn(true, false);
        if (_buttonCompletate) _buttonCompletate->SetOn(false, false);
    }
    RaiseFilter(OnFilterInAttesa);
    _buttonLastUsed = _buttonInAttesa.Get();
}

void Form::HandleButton_OnFilterButtonCompletate() {
    Tab(_buttonCompletate, OnFilterCompletate);
}

void Form::HandleButton_OnFilterButtonAvatars() {
    Tab(_buttonAvatars, OnFilterAvatars);
}

void Form::HandleButton_OnFilterButtonAvatarsAll() {
    Tab(_buttonAvatarsAll, OnFilterAvatarsAll);
}

void Form::HandleButton_OnFilterButtonAvatarsOnLine() {
    Tab(_buttonAvatarsOnLine, OnFilterAvatarsOnLine);
}

void Form::HandleButton_OnFilterButtonAvatarsOffLine() {
    Tab(_buttonAvatarsOffLine, OnFilterAvatarsOffLine);
}

// Has no shown-tab check, so each press raises the event again.
void Form::HandleButton_OnFilterButtonAvatarsSearch() {
    RaiseFilter(OnFilterAvatarsSearch);
    // No player list tab stays lit, as the content no longer belongs to one of them.
    for (const Ref<Toggle>* tab : {&_buttonAvatarsAll, &_buttonAvatarsOnLine, &_buttonAvatarsOffLine})
        if (*tab) (*tab)->SetOn(false, false);
    // The Ref is to a Component, so it can hold this TouchItem as well as a Toggle. Replacing the
    // former tab here lets a press on that tab load its list again.
    _buttonLastUsed = _buttonAvatarsSearch.Get();
}

void Form::HandleButton_OnPressButtonRemoveMatch(const Entry& data) {
    OnRemoveMatch.Raise(data);
}

void Form::Handle_OnExit() {
    OnExit.Raise();
}

void Form::ShowAttendere() {
    if (_attendere) _attendere->GetGameObject()->SetActive(true);
    // A second match tab pressed now would request another list while one is still coming. The
    // player tabs, the search and the exit are left as they are.
    Switch(_buttonInCorso.Get(), false);
    Switch(_buttonInAttesa.Get(), false);
    Switch(_buttonCompletate.Get(), false);
    if (_info) _info->GetGameObject()->SetActive(false);
}

void Form::HideAttendere() {
    if (_attendere) _attendere->GetGameObject()->SetActive(false);
    Switch(_buttonInCorso.Get(), true);
    Switch(_buttonInAttesa.Get(), true);
    Switch(_buttonCompletate.Get(), true);
    TextMesh* info = _info.Get();
    if (!info) return;
    // One live row is enough to keep the empty-list label away.
    if (FirstRow()) {
        info->GetGameObject()->SetActive(false);
        return;
    }
    // The first tab found on decides: with the waiting tab on and the one in progress off, text 16
    // is shown. If none of these four is on, as with only an online or offline tab lit, 0 leaves
    // the label's present wording.
    int text = 0;
    if (IsOn(_buttonInCorso))
        text = 15;
    else if (IsOn(_buttonInAttesa))
        text = 16;
    else if (IsOn(_buttonCompletate))
        text = 17;
    else if (IsOn(_buttonAvatars))
        text = 14;
    if (text) info->text = Util_Texts::getText(text);
    info->GetGameObject()->SetActive(true);
}

// Reaches further than ShowAttendere: the player tabs, the search, the exit and dragging of the
// list are switched too. The ranking control is not included.
void Form::SetButtons(bool enabled) {
    for (const Ref<Toggle>* tab : {&_buttonInCorso, &_buttonInAttesa, &_buttonAvatars, &_buttonCompletate,
                                   &_buttonAvatarsAll, &_buttonAvatarsOnLine, &_buttonAvatarsOffLine})
        Switch(tab->Get(), enabled);
    Switch(_buttonAvatarsSearch.Get(), enabled);
    Switch(_buttonExit.Get(), enabled);
    SetListTouch(enabled);
}

void Form::DisableButtons() {
    SetButtons(false);
}

void Form::EnableButtons() {
    SetButtons(true);
}
