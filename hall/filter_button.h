#pragma once
// The tab bar of the challenges form: each tab control calls OnToggle when the user toggles it; the bar
// raises the tab's class-level event, then sets the other tabs' look (from code, so they raise nothing).
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Toggle;
class TouchItem;

class KOTRIL_FilterButton : public Component {
public:
    using DelegateFilterButtonInCorso = void();
    using DelegateFilterButtonInAttesa = void();
    using DelegateFilterButtonAvatars = void();
    using DelegateFilterButtonAvatarsAll = void();
    using DelegateFilterButtonAvatarsOnLine = void();
    using DelegateFilterButtonAvatarsOffLine = void();
    using DelegateFilterButtonCompletate = void();
    using DelegateFilterButtonSearch = void();
    static inline ClassEvent<> OnFilterButtonInCorso;
    static inline ClassEvent<> OnFilterButtonInAttesa;
    static inline ClassEvent<> OnFilterButtonAvatars;
    static inline ClassEvent<> OnFilterButtonAvatarsAll;
    static inline ClassEvent<> OnFilterButtonAvatarsOnLine;
    static inline ClassEvent<> OnFilterButtonAvatarsOffLine;
    static inline ClassEvent<> OnFilterButtonCompletate;
    static inline ClassEvent<> OnFilterButtonSearch;

    Ref<Toggle> _buttonFilterInCorso;
    Ref<Toggle> _buttonFilterInAttesa;
    Ref<Toggle> _buttonFilterAvatars;
    Ref<Toggle> _buttonFilterCompletate;
    Ref<Toggle> _buttonFilterAvatarsAll;
    Ref<Toggle> _buttonFilterAvatarsOnline;
    Ref<Toggle> _buttonFilterAvatarsOffline;
    Ref<TouchItem> _buttonFilterAvatarSearch;

    // `sender` is the tab's Toggle, or the search control's TouchItem; any other sender does nothing.
    void OnToggle(Component* sender);

private:
    void HidePlayerTabs();
};
