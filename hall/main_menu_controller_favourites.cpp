// The hall's favourites: the bar button (with its tutorial the first time), the form and its list.
#include <memory>
#include <string>
#include <vector>

#include "accounts/favorite_star.h"
#include "accounts/profile_look.h"
#include "core/tutorial.h"
#include "foundation/urls.h"
#include "hall/hall_list_routine.h"
#include "hall/main_menu_controller.h"
#include "hall/preferiti_scroll_list.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"
#include "platform/storage/player_prefs.h"

using C = KOTRIL_MainMenuController;
using Form = KOTRIL_PreferitiScrollList;
using namespace HallListRoutine;

namespace {

// Holds a value above 0 once the favourites tutorial has been started.
constexpr const char* kTutorialKey = "_tutorialFavorite";
constexpr const char* kFavouriteCount = "50";

// Offline the stars keep their players in the stored list: the list is those of the built-in players, with
// the results their profiles show (the built-in list has none: they come from the experience).
std::string OfflineFavourites() {
    // Works on the built-in hall list as a document: players without a star are taken out, the
    // others gain their results, and the text goes back in the form the reply parser reads. With
    // players 1, 2 and 3 and a star only on 3, players 1 and 2 are removed and 3 gains three
    // attributes. A list that is missing or does not parse gives an empty text, which ends as no
    // rows.
    const std::string stored = PlayerPrefs::GetString(KOTRIL_FavoriteStar::kOfflineKey, "");
    auto doc = XmlDocument::Parse(Resources::LoadText("Xmls/hall").value_or(""));
    if (!doc) return "";
    pugi::xml_node players = doc->Root().child("players");
    std::vector<pugi::xml_node> others;
    for (pugi::xml_node player : players.children("player")) {
        const Parsed<int> id = XmlAttr::Int(player, "player_id");
        if (!id.Ok() || !KOTRIL_FavoriteStar::OfflineHas(stored, id.value)) {
            others.push_back(player);
            continue;
        }
        const KOTRIL_ProfileLook look = KOTRIL_ProfileLook::FromHallPlayer(player);
        player.append_attribute("player_win") = look.win;
        player.append_attribute("player_lose") = look.lose;
        player.append_attribute("player_draw") = look.draw;
    }
    // Removed after the loop, because taking out a node while the range stands on it would break
    // the step to the next one.
    for (pugi::xml_node player : others) players.remove_child(player);
    return doc->ToString();
}

}  // namespace

// A press while the form is open does nothing. _checkTutorial brings the tutorial up even if it
// has been seen before.
void C::HandleButtons_OnButtonFavorites() {
    if (_favoriteForm) return;
    if (PlayerPrefs::GetInt(kTutorialKey, 0) > 0 && !_checkTutorial) {
        CreateFavoriteForm();
        return;
    }
    // Saved before the tutorial opens, so leaving the game halfway through still counts as seen.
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
        // The bar may already be off because the tutorial came first, so it is given back here.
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

// Can be called with no form open, as the lost-connection handler does. Emptying the slot is also
// what lets the bar button open a form again.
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
    // The old rows go before the routine starts, since a started routine runs at once up to its
    // first wait and might already add new ones.
    ClearList(form);
    StartRoutine(__queryAvatarsPreferiti(Ref<C>(this), Ref<Form>(form)));
    if (form) form->DisableButtons();
}

// Online and offline meet in one XML text and share the parser and the rows. Hall and form are
// Refs because either may go during the request: without a form the reply adds no rows, yet
// EndList still runs so that what TakeBusy took is released.
Routine C::__queryAvatarsPreferiti(Ref<C> self, Ref<Form> form) {
    co_await TakeBusy(self);
    if (!self) co_return;
    auto text = std::make_shared<std::string>();
    if (KOTRIL_GameData::OFFLINE) {
        *text = OfflineFavourites();
    } else {
        RequestForm fields{{"user_id", std::to_string(PlayerId())},
                           {"count", kFavouriteCount},
                           {"version", KOTRIL_HallRequest::Version()}};
        co_await PostList(KOTRIL_Urls::kAvatarFavoriteGET, fields, text);
    }
    // An empty text is not parsed; the null result then simply adds no rows.
    const auto result = text->empty() ? nullptr : KOTRIL_ServerProtocol::Parse_CommandFilterAvatar(*text);
    if (Form* f = form.Get(); self && f && result && result->_hallAvatars)
        AddPlayerRows(self->_rowPlayerTemplate, f, result->_hallAvatars->_avatars, OwnRow::kNoChallenge);
    co_await EndList(self, form, false);
}
