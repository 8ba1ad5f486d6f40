// The hall's favourites: the bar button (with its tutorial the first time), the form and its list.
#include <memory>

#include "core/tutorial.h"
#include "hall/hall_list_routine.h"
#include "hall/main_menu_controller.h"
#include "hall/preferiti_scroll_list.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"
#include "server/urls.h"

using C = KOTRIL_MainMenuController;
using Form = KOTRIL_PreferitiScrollList;
using namespace HallListRoutine;

namespace {

constexpr const char* kTutorialKey = "_tutorialFavorite";
constexpr const char* kFavouriteCount = "50";

}  // namespace

void C::HandleButtons_OnButtonFavorites() {
    if (_favoriteForm) return;
    if (PlayerPrefs::GetInt(kTutorialKey, 0) > 0 && !_checkTutorial) {
        CreateFavoriteForm();
        return;
    }
    PlayerPrefs::SetInt(kTutorialKey, 1);
    PlayerPrefs::Save();
    Disable();
    GameObject* parent = _tutorialLeftParent ? _tutorialLeftParent.Get() : GetGameObject();
    KOTRIL_Tutorial* tutorial = OpenOverlay(_tutorialRightTemplate, parent);
    if (!tutorial) {
        CreateFavoriteForm();
        return;
    }
    tutorial->AddTexts({3111, 3112});
    tutorial->OnTutorialFinished.Add(this, &C::HandleTutorial_OnTutorialFinished_TutorialFavorite);
}

void C::HandleTutorial_OnTutorialFinished_TutorialFavorite() {
    if (KOTRIL_Tutorial* t = _tutorial.Get())
        t->OnTutorialFinished.Remove(this, &C::HandleTutorial_OnTutorialFinished_TutorialFavorite);
    _tutorial = {};
    CreateFavoriteForm();
}

void C::CreateFavoriteForm() {
    GameObject* g = Instantiate(_favoriteFormTemplate, GetGameObject());
    Form* form = g ? g->GetComponent<Form>() : nullptr;
    if (!form) {
        Log::Error("hall: no favourites form template");
        if (g) Object::Destroy(g);
        ShowBarAgain();
        return;
    }
    _favoriteForm = Ref<Form>(form);
    g->SetActive(true);
    form->OnExit.Add(this, &C::HandleFavoriteForm_OnExit);
    form->OnFilterCerca.Add(this, &C::HandleFavoriteForm_OnFilterCerca);
    form->OnFilterPreferiti.Add(this, &C::HandleFavoriteForm_OnFilterPreferiti);
    Disable();
}

void C::DestroyFavoriteForm() {
    Form* form = _favoriteForm.Get();
    _favoriteForm = {};
    if (!form) return;
    form->OnExit.Remove(this, &C::HandleFavoriteForm_OnExit);
    form->OnFilterCerca.Remove(this, &C::HandleFavoriteForm_OnFilterCerca);
    form->OnFilterPreferiti.Remove(this, &C::HandleFavoriteForm_OnFilterPreferiti);
    Object::Destroy(form->GetGameObject());
}

void C::HandleFavoriteForm_OnFilterPreferiti(GameObject* content) {
    HandleChallenge_OnFavoriteAvatars(content);
}

void C::HandleFavoriteForm_OnFilterCerca(GameObject*) {}

// The list may still be loading: its routine frees the flag whenever the reply comes.
void C::HandleFavoriteForm_OnExit() {
    DestroyFavoriteForm();
    ShowBarAgain();
}

void C::HandleChallenge_OnFavoriteAvatars(GameObject*) {
    Form* form = _favoriteForm.Get();
    ClearList(form);
    StartRoutine(__queryAvatarsPreferiti(Ref<C>(this), Ref<Form>(form)));
    if (form) form->DisableButtons();
}

Routine C::__queryAvatarsPreferiti(Ref<C> self, Ref<Form> form) {
    co_await TakeBusy(self);
    if (!self) co_return;
    auto text = std::make_shared<std::string>();
    RequestForm fields{{"user_id", std::to_string(PlayerId())},
                       {"count", kFavouriteCount},
                       {"version", KOTRIL_HallRequest::Version()}};
    co_await PostList(KOTRIL_Urls::kAvatarFavoriteGET, fields, text);
    const auto result = text->empty() ? nullptr : KOTRIL_ServerProtocol::Parse_CommandFilterAvatar(*text);
    if (Form* f = form.Get(); self && f && result && result->_hallAvatars)
        AddPlayerRows(self->_rowPlayerTemplate, f, result->_hallAvatars->_avatars, OwnRow::kNoChallenge);
    co_await EndList(self, form, false);
}
