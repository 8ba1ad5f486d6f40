#pragma once
// The challenges form: tabs for the matches in progress, waiting and completed and for the players to
// challenge, a scroll list of rows that hang one under the other from the content's anchor, a wait label
// and an empty-list label. The hall listens to its instance events and fills the list.
#include "hall/scroll_list_form.h"
#include "platform/engine/event.h"
#include "server/check_new_challenge.h"
#include "server/model/server_protocol.h"

class TextMesh;
class Toggle;
class TouchItem;
class UIScrollableArea;

class KOTRIL_SfideScrollList : public KOTRIL_ScrollListForm {
public:
    using Entry = KOTRIL_ServerProtocol::FILTER_MATCH::Data;
    using DelegateFilterButtonInCorso = void(GameObject* content);
    using DelegateFilterButtonInAttesa = void(GameObject* content);
    using DelegateFilterButtonAvatars = void(GameObject* content);
    using DelegateFilterButtonAvatarsAll = void(GameObject* content);
    using DelegateFilterButtonAvatarsOnLine = void(GameObject* content);
    using DelegateFilterButtonAvatarsOffLine = void(GameObject* content);
    using DelegateFilterButtonAvatarSearch = void(GameObject* content);
    using DelegateFilterButtonCompletate = void(GameObject* content);
    using DelegateRemoveMatch = void(const Entry& data);
    using DelegateButtonExit = void();

    Event<GameObject*> OnFilterInCorso;
    Event<GameObject*> OnFilterInAttesa;
    Event<GameObject*> OnFilterAvatars;
    Event<GameObject*> OnFilterAvatarsAll;
    Event<GameObject*> OnFilterAvatarsOnLine;
    Event<GameObject*> OnFilterAvatarsOffLine;
    Event<GameObject*> OnFilterAvatarsSearch;
    Event<GameObject*> OnFilterCompletate;
    Event<const Entry&> OnRemoveMatch;
    Event<> OnExit;
    // The new-challenge checker listens to it; closing the form does not raise it.
    static inline ClassEvent<>& OnExitForm = KOTRIL_CheckNewChallenge::OnExitChallengeForm;

    Ref<Toggle> _buttonInCorso;
    Ref<Toggle> _buttonInAttesa;
    Ref<Toggle> _buttonAvatars;
    Ref<Toggle> _buttonCompletate;
    Ref<Toggle> _buttonAvatarsAll;
    Ref<Toggle> _buttonAvatarsOnLine;
    Ref<Toggle> _buttonAvatarsOffLine;
    Ref<TouchItem> _buttonAvatarsSearch;
    Ref<TouchItem> _buttonExit;
    Ref<TouchItem> _buttonRanking;
    Ref<Component> _buttonLastUsed;

    void HandleButton_OnFilterButtonInCorso();
    void HandleButton_OnFilterButtonInAttesa() { HandleButton_OnFilterButtonInAttesa(false); }
    // With `force` the waiting tab is also set on and the other match tabs off.
    void HandleButton_OnFilterButtonInAttesa(bool force);
    void HandleButton_OnFilterButtonCompletate();
    void HandleButton_OnFilterButtonAvatars();
    void HandleButton_OnFilterButtonAvatarsAll();
    void HandleButton_OnFilterButtonAvatarsOnLine();
    void HandleButton_OnFilterButtonAvatarsOffLine();
    void HandleButton_OnFilterButtonAvatarsSearch();
    void HandleButton_OnPressButtonRemoveMatch(const Entry& data);
    void Handle_OnExit();

    void ShowAttendere();
    void HideAttendere();
    void DisableButtons();
    void EnableButtons();
    void HandleOnFavorite_BeforeDelete() { DisableButtons(); }
    void HandleOnFavorite_AfterDelete() { EnableButtons(); }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void Tab(const Ref<Toggle>& tab, const Event<GameObject*>& event);
    void RaiseFilter(const Event<GameObject*>& event);
    void SetButtons(bool enabled);
};
