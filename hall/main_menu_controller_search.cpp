// The hall's player search: the small form over the challenges form, and the search that fills its list.
#include <memory>

#include "foundation/urls.h"
#include "hall/hall_list_routine.h"
#include "hall/main_menu_controller.h"
#include "hall/search.h"
#include "hall/sfide_scroll_list.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

using C = KOTRIL_MainMenuController;
using Form = KOTRIL_SfideScrollList;
using namespace HallListRoutine;

// Opens a small search form over the challenges form and fills that form's list with the players
// found. The search form ends in one of two ways: leaving it restores the challenges form, and
// searching starts __search and closes it. The routine works on references to the hall and the
// challenges form, either of which may go while it waits.
void C::CreateFormSearchAvatar(GameObject*) {
    if (_formSearch) return;
    GameObject* g = Instantiate(_formSearchTemplate, GetGameObject());
    KOTRIL_Search* search = g ? g->GetComponent<KOTRIL_Search>() : nullptr;
    if (!search) {
        Log::Error("hall: no search form template");
        if (g) Object::Destroy(g);
        // Treated as if the player had left the form, so the challenges form gets its content and
        // buttons back.
        HandleSearch_OnExit();
        return;
    }
    _formSearch = Ref<KOTRIL_Search>(search);
    search->OnExit.Add(this, &C::HandleSearch_OnExit);
    search->OnSearch.Add(this, &C::HandleSearch_OnSearch);
    g->SetActive(true);
    Disable();
}

void C::DestroyFormSearchAvatar() {
    KOTRIL_Search* search = _formSearch.Get();
    // Cleared before the object is torn down, so a call made during the teardown finds nothing
    // left to destroy.
    _formSearch = {};
    if (!search) return;
    search->OnExit.Remove(this, &C::HandleSearch_OnExit);
    search->OnSearch.Remove(this, &C::HandleSearch_OnSearch);
    search->GetGameObject()->SetActive(false);
    Object::Destroy(search->GetGameObject());
}

void C::HandleSearch_OnSearch(std::string name) {
    Form* form = _challengeForm.Get();
    if (form) form->ShowAttendere();
    // Started before the form is destroyed. The name was received by value, so the routine does
    // not depend on the form's text.
    StartRoutine(__search(Ref<C>(this), Ref<Form>(form), name));
    DestroyFormSearchAvatar();
}

// Also runs when no search form could be made; DestroyFormSearchAvatar then has nothing to do.
void C::HandleSearch_OnExit() {
    if (Form* form = _challengeForm.Get()) {
        form->UpdateContent();
        form->HideAttendere();
        form->EnableButtons();
    }
    DestroyFormSearchAvatar();
}

// Waits for and holds the hall's list flag like every other list, so no list runs beside it.
Routine C::__search(Ref<C> self, Ref<Form> form, std::string name) {
    co_await TakeBusy(self);
    if (!self) co_return;
    auto text = std::make_shared<std::string>();
    RequestForm fields{{"username", name}, {"version", KOTRIL_HallRequest::Version()}};
    co_await PostList(KOTRIL_Urls::kAvatarSearch, fields, text);
    const auto result = text->empty() ? nullptr : KOTRIL_ServerProtocol::Parse_CommandFilterAvatar(*text);
    // The challenges form may have been closed during the request, and an empty or unreadable
    // reply gives no result. In these cases no row is added, but EndList below still runs.
    if (Form* f = form.Get(); self && f && result && result->_hallAvatars)
        AddPlayerRows(self->_rowPlayerTemplate, f, result->_hallAvatars->_avatars, OwnRow::kSkip);
    co_await EndList(self, form, false);
    if (self) self->DropAttendere();
}
