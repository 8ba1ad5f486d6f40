#pragma once
// The favourites form: the favourite players as player rows, with two tabs (both load the favourites list)
// and an exit. The hall listens to its instance events and fills the list.
#include "hall/scroll_list_form.h"
#include "platform/engine/event.h"

class Toggle;
class TouchItem;

class KOTRIL_PreferitiScrollList : public KOTRIL_ScrollListForm {
public:
    using DelegateFilterButtonPreferiti = void(GameObject* content);
    using DelegateFilterButtonCerca = void(GameObject* content);
    using DelegateButtonExit = void();

    Event<GameObject*> OnFilterPreferiti;
    Event<GameObject*> OnFilterCerca;
    Event<> OnExit;

    Ref<Toggle> _buttonPreferiti;
    Ref<Toggle> _buttonCerca;
    Ref<Component> _buttonLastUsed;
    Ref<TouchItem> _buttonExit;

    void HandleButton_OnFilterButtonPreferiti();
    // Loads the favourites list again, whichever tab was shown.
    void HandleButton_OnFilterButtonCerca();
    void Handle_OnExit();
    void ShowAttendere();
    void HideAttendere();
    void DisableButtons();
    void EnableButtons();
    // The star's removal question is open: the exit waits too.
    void HandleOnFavorite_BeforeDelete();
    void HandleOnFavorite_AfterDelete();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void RaiseList();
    void SetButtons(bool enabled);
};
