/*
 * Turns a toggle on one control into one class-level event and a matching look of the bar.
 * OnToggle compares the sender with the bar's own controls, raises the event of the one that
 * matches and then switches off its rivals. The three match tabs and the players tab form one
 * group, the player filters with the search control a second one under the players tab.
 * HidePlayerTabs takes the second group away when a match tab is chosen.
 */
#include "hall/filter_button.h"

#include "platform/toolkit/toggle.h"
#include "platform/toolkit/touch_item.h"

namespace {

void Look(const Ref<Toggle>& tab, bool on) {
    // The second argument keeps SetOn from raising the toggle's own event; otherwise a change made
    // here would come back into OnToggle.
    if (Toggle* t = tab.Get()) t->SetOn(on, false);
}

void Show(Component* c, bool shown) {
    if (c) c->GetGameObject()->SetActive(shown);
}

}  // namespace

void KOTRIL_FilterButton::HidePlayerTabs() {
    Show(_buttonFilterAvatarsAll.Get(), false);
    Show(_buttonFilterAvatarsOnline.Get(), false);
    Show(_buttonFilterAvatarsOffline.Get(), false);
    Show(_buttonFilterAvatarSearch.Get(), false);
}

void KOTRIL_FilterButton::OnToggle(Component* sender) {
    if (!sender) return;
    if (sender == _buttonFilterInCorso.Get()) {
        OnFilterButtonInCorso.Raise();
        Look(_buttonFilterInAttesa, false);
        Look(_buttonFilterCompletate, false);
        Look(_buttonFilterAvatars, false);
        HidePlayerTabs();
    } else if (sender == _buttonFilterInAttesa.Get()) {
        OnFilterButtonInAttesa.Raise();
        Look(_buttonFilterInCorso, false);
        Look(_buttonFilterCompletate, false);
        Look(_buttonFilterAvatars, false);
        HidePlayerTabs();
    } else if (sender == _buttonFilterCompletate.Get()) {
        OnFilterButtonCompletate.Raise();
        Look(_buttonFilterInCorso, false);
        Look(_buttonFilterInAttesa, false);
        Look(_buttonFilterAvatars, false);
        HidePlayerTabs();
    } else if (sender == _buttonFilterAvatars.Get()) {
        // The players tab starts on the online filter: Online is set on and the other two off.
        // This is a change of look alone, so listeners get OnFilterButtonAvatars and no separate
        // OnLine event.
        OnFilterButtonAvatars.Raise();
        Look(_buttonFilterInCorso, false);
        Look(_buttonFilterInAttesa, false);
        Look(_buttonFilterCompletate, false);
        Look(_buttonFilterAvatarsAll, false);
        Look(_buttonFilterAvatarsOnline, true);
        Look(_buttonFilterAvatarsOffline, false);
    } else if (sender == _buttonFilterAvatarsAll.Get()) {
        OnFilterButtonAvatarsAll.Raise();
        Look(_buttonFilterAvatarsOnline, false);
        Look(_buttonFilterAvatarsOffline, false);
    } else if (sender == _buttonFilterAvatarsOnline.Get()) {
        OnFilterButtonAvatarsOnLine.Raise();
        Look(_buttonFilterAvatarsAll, false);
        Look(_buttonFilterAvatarsOffline, false);
    } else if (sender == _buttonFilterAvatarsOffline.Get()) {
        OnFilterButtonAvatarsOffLine.Raise();
        Look(_buttonFilterAvatarsAll, false);
        Look(_buttonFilterAvatarsOnline, false);
    } else if (sender == _buttonFilterAvatarSearch.Get()) {
        // The search control is a TouchItem and has no on state to set. Choosing it leaves the
        // three player filters off and the players tab as it was.
        OnFilterButtonSearch.Raise();
        Look(_buttonFilterAvatarsAll, false);
        Look(_buttonFilterAvatarsOnline, false);
        Look(_buttonFilterAvatarsOffline, false);
    }
}
