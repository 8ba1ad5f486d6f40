// The hall's leaderboard: opened from the bar or over the challenges form, filled from the server's
// first hundred, with the player's own row below them when the own rank lies further down.
#include <memory>

#include "foundation/texts.h"
#include "foundation/urls.h"
#include "hall/classifica.h"
#include "hall/filter_button_classifica_avatar.h"
#include "hall/hall_list_routine.h"
#include "hall/main_menu_controller.h"
#include "hall/sfide_scroll_list.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "server/request.h"

using C = KOTRIL_MainMenuController;
using Form = KOTRIL_Classifica;
using Row = KOTRIL_FilterButtonClassificaAvatar;
using namespace HallListRoutine;

namespace {

// Sent to the server, handed to the parser and used as the cap on rows, so the three cannot drift
// apart.
constexpr int kCount = 100;
constexpr int kRankText = 20132;

}  // namespace

void C::HandleButtons_OnButtonLeaderboard() {
    // A second press while the form is open is ignored. The challenges form is only hidden,
    // because HandleClassifica_OnExit shows it again.
    if (_classificaForm) return;
    if (_challengeForm) _challengeForm->GetGameObject()->SetActive(false);
    CreateClassificaForm();
}

void C::CreateClassificaForm() {
    GameObject* g = Instantiate(_classificaFormTemplate, GetGameObject());
    Form* form = g ? g->GetComponent<Form>() : nullptr;
    if (!form) {
        Log::Error("hall: no leaderboard template");
        if (g) Object::Destroy(g);
        // Takes the normal way out, which restores the challenges form or the hall; with no
        // leaderboard stored, its destroy step does nothing.
        HandleClassifica_OnExit();
        return;
    }
    _classificaForm = Ref<Form>(form);
    // Bound before the form is activated, so a load request raised by the activation is heard.
    form->OnLoadClassifica.Add(this, &C::HandleClassifica_OnLoadClassifica);
    form->OnExit.Add(this, &C::HandleClassifica_OnExit);
    g->SetActive(true);
    Disable();
}

void C::DestroyClassificaForm() {
    Form* form = _classificaForm.Get();
    // The ref is emptied first, so the hall already counts the form as closed during the rest.
    // Calling this without an open form is harmless.
    _classificaForm = {};
    if (!form) return;
    form->OnLoadClassifica.Remove(this, &C::HandleClassifica_OnLoadClassifica);
    form->OnExit.Remove(this, &C::HandleClassifica_OnExit);
    Object::Destroy(form->GetGameObject());
}

void C::HandleClassifica_OnLoadClassifica(GameObject*) {
    Form* form = _classificaForm.Get();
    ClearList(form);
    StartRoutine(__queryClassifica(Ref<C>(this), Ref<Form>(form)));
}

// Back to the challenges form it was opened over; opened from the bar, back to the hall.
void C::HandleClassifica_OnExit() {
    if (_challengeForm)
        _challengeForm->GetGameObject()->SetActive(true);
    else
        StartRoutine(__enableWithDelay(Ref<C>(this)));
    DestroyClassificaForm();
}

// Holds _busy from TakeBusy to the last line. The hall and the form may each vanish during the
// request, so they are tested separately afterwards.
Routine C::__queryClassifica(Ref<C> self, Ref<Form> form) {
    co_await TakeBusy(self);
    if (!self) co_return;
    RequestForm fields;
    // Without a logged-on player the request still goes out, just without user_id.
    if (const std::optional<std::string> id = KOTRIL_HallRequest::PlayerId())
        fields.emplace_back("user_id", *id);
    fields.emplace_back("version", KOTRIL_HallRequest::Version());
    fields.emplace_back("count", std::to_string(kCount));
    Log::Info("*** WWW:__queryClassifica");
    const float started = Time::time;
    auto text = std::make_shared<std::string>();
    co_await PostList(KOTRIL_Urls::kClassificaFilter, fields, text);
    KOTRIL_Request::LogQueryTime(started);
    // An empty text stands for a request that brought nothing, and no rows are added then.
    const auto result =
        text->empty() ? nullptr : KOTRIL_ServerProtocol::Parse_CommandFilterClassifica(*text, kCount);
    Form* f = form.Get();
    if (self && f && result && result->_hallAvatars) {
        const int me = PlayerId();
        int number = 0;
        for (const auto& entry : result->_hallAvatars->_avatars) {
            // The list ends at the first empty entry or after 100 rows. The number is raised as a
            // row is placed, so the rows read 1 to 100.
            if (!entry || number == kCount) break;
            Row* row = AddRow<Row>(self->_rowClassificaTemplate, f, *entry);
            if (!row) break;
            row->SetPosition(++number);
            // Nobody challenges themselves.
            if (entry->_id == me) row->RemoveButtons();
        }
        // In this entry _id carries the rank, not a player id: 250 gives the heading the rank text
        // followed by 250, and numbers the extra row 250.
        if (const auto& own = result->_hallAvatars->_userAvatar) {
            f->Rank(Util_Texts::getText(kRankText) + " " + std::to_string(own->_id));
            if (Row* row = AddRow<Row>(self->_rowClassificaTemplate, f, *own)) {
                row->SetPosition(own->_id, Row::kOwnColor);
                row->RemoveButtons();
            }
        }
    }
    // Runs without a result too, so the form's wait label goes after a failed request.
    if (f) {
        f->UpdateContent();
        f->HideAttendere();
    }
    co_await NextFrame();
    // Released a frame after the rows are in. Leaving this out would keep HandleChallenge_OnExit
    // refusing to close the challenges form.
    if (self) self->_busy = false;
}
