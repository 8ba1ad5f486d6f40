#pragma once
// The leaderboard form: the first hundred entries of the server's leaderboard, numbered from 1, and the
// player's own row below them when the own rank lies further down. The hall fills it when asked.
#include "hall/scroll_list_form.h"
#include "platform/engine/event.h"

class TouchItem;

class KOTRIL_Classifica : public KOTRIL_ScrollListForm {
public:
    using DelegateButtonExit = void();
    using DelegateLoadClassifica = void(GameObject* content);

    Event<> OnExit;
    Event<GameObject*> OnLoadClassifica;

    Ref<TextMesh> _rank;
    Ref<TextMesh> _rankShadow;
    Ref<TouchItem> _buttonExit;
    bool _enable = false;  // false while the form waits for its list

    // Asks the owner to fill the form; nothing when nobody listens.
    void Load();
    void Disable();
    void Enable();
    // The list has come: the exit back, and the no-entries text when there is no row.
    void HideAttendere();
    // Both own-rank labels.
    void Rank(const std::string& text);
    void Handle_OnExit();

    void Start() override;

protected:
    bool WaitLabelRuns() const override { return !_enable; }
};
