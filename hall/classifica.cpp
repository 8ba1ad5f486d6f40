/*
 * Moves the leaderboard form between waiting and showing. Start raises OnLoadClassifica so that a
 * listener can fill _content, locks the form through Disable and starts the inherited update
 * routine; HideAttendere ends the wait once the list is in.
 */
#include "hall/classifica.h"

#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

constexpr int kNoEntries = 20004;

void Show(const Ref<TextMesh>& label, bool on) {
    if (label) label->GetGameObject()->SetActive(on);
}

}  // namespace

void KOTRIL_Classifica::Start() {
    Load();
    UpdateContent();
    StartRoutine(__update(Ref<KOTRIL_ScrollListForm>(this)));
}

void KOTRIL_Classifica::Load() {
    // With no listener there would be nobody to end the wait, so the form is not locked either.
    if (OnLoadClassifica.Empty()) return;
    // The listeners run first and Disable after them, so Load ends in the waiting state.
    OnLoadClassifica.Raise(_content.Get());
    Disable();
}

void KOTRIL_Classifica::Disable() {
    Show(_attendere, true);
    Show(_info, false);
    if (_buttonExit) _buttonExit->SetEnabled(false);
    _enable = false;
}

void KOTRIL_Classifica::Enable() {
    Show(_attendere, true);
    Show(_info, true);
    if (_buttonExit) _buttonExit->SetEnabled(true);
    _enable = true;
}

void KOTRIL_Classifica::HideAttendere() {
    Show(_attendere, false);
    if (_buttonExit) _buttonExit->SetEnabled(true);
    // One row is enough to rule out the no-entries text.
    if (FirstRow()) {
        Show(_info, false);
        return;
    }
    if (_info) _info->text = Util_Texts::getText(kNoEntries);
    Show(_info, true);
}

void KOTRIL_Classifica::Rank(const std::string& text) {
    if (_rank) _rank->text = text;
    if (_rankShadow) _rankShadow->text = text;
}

void KOTRIL_Classifica::Handle_OnExit() {
    OnExit.Raise();
}
