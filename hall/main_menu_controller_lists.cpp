// The hall's challenges form: its tabs' list requests, the removal of a received challenge, and the
// hand-over of a chosen match or opponent to the card choice or the match.
#include <algorithm>
#include <memory>

#include "accounts/avatar_enemy_profile.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "hall/filter_button_challenge_avatar.h"
#include "hall/filter_button_classifica_avatar.h"
#include "hall/filter_button_match.h"
#include "hall/hall_list_routine.h"
#include "hall/main_menu_controller.h"
#include "hall/sfide_scroll_list.h"
#include "platform/engine/log.h"
#include "platform/formats/xml.h"
#include "server/game_version.h"
#include "server/hall_request.h"
#include "server/server_callback.h"

using C = KOTRIL_MainMenuController;
using Form = KOTRIL_SfideScrollList;
using MathFilter = KOTRIL_ServerCommands::MathFilter;
using AvatarFilter = KOTRIL_ServerCommands::AvatarFilter;

using namespace HallListRoutine;

namespace {

// Kept as text because they go straight into the request's fields.
constexpr const char* kMatchCount = "50";
constexpr const char* kPlayerCount = "100";

// The other side of a match, seen from the player.
int Opponent(const C::MatchData& data) {
    // For player 7, a match of 7 against 12 and one of 12 against 7 both give 12. If the player is
    // on neither side, the first user is returned.
    return PlayerId() == data._user1_id ? data._user2_id : data._user1_id;
}

// A list request's form, or none when nobody is logged on (then nothing is sent).
std::optional<RequestForm> ListForm(int filter, const char* count) {
    const std::optional<std::string> id = KOTRIL_HallRequest::PlayerId();
    if (!id) return std::nullopt;
    return RequestForm{{"user_id", *id},
                       {"filter", std::to_string(filter)},
                       {"count", count},
                       {"version", KOTRIL_HallRequest::Version()}};
}

// One routine for the three match lists: the filter tells them apart.
Routine QueryMatches(Ref<C> self, Ref<Form> form, MathFilter filter) {
    // The list requests take turns on the hall's busy flag. The hall may be gone once the turn
    // comes, hence the test.
    co_await TakeBusy(self);
    if (!self) co_return;
    // StartList has already emptied the list, but rows may have been added while this request
    // waited its turn.
    if (filter == MathFilter::kInAttesa) ClearList(form.Get());
    auto text = std::make_shared<std::string>();
    co_await PostList(KOTRIL_Urls::kMatchFilter, ListForm(static_cast<int>(filter), kMatchCount), text);
    const auto result = text->empty() ? nullptr : KOTRIL_ServerProtocol::Parse_CommandFilterMatch(*text);
    // Looked up after the request, since the form may have been closed while it ran.
    Form* f = form.Get();
    if (self && f && result && result->_filterMatch) {
        const int me = PlayerId();
        for (const auto& match : result->_filterMatch->_matches) {
            // The filter decides the row for matches to play and closed ones. The waiting list
            // mixes two kinds: a challenge the player sent, with the own id as first user, gets a
            // pending row, and a received one gets a row to accept.
            if (filter == MathFilter::kDaGiocare)
                AddRow<KOTRIL_FilterButtonMatchCombat>(self->_rowMatchCombatTemplate, f, match);
            else if (filter == MathFilter::kClosed)
                AddRow<KOTRIL_FilterButtonMatchClosed>(self->_rowMatchClosedTemplate, f, match);
            else if (match._user1_id == me)
                AddRow<KOTRIL_FilterButtonMatchPending>(self->_rowMatchPendingTemplate, f, match);
            else
                AddRow<KOTRIL_FilterButtonMatchAccept>(self->_rowMatchAcceptTemplate, f, match);
        }
    }
    // Also reached when the request failed or brought no matches, so the form is not left in its
    // loading state.
    co_await EndList(self, form, filter != MathFilter::kDaGiocare);
}

}  // namespace

// ---- The form ----

void C::HandleButton_OnButtonBattle() {
    // A second press while the form is open does nothing. A missing template leaves the hall
    // enabled, since Disable comes only at the very end.
    if (_challengeForm) return;
    GameObject* g = Instantiate(_challengeFormTemplate, GetGameObject());
    Form* form = g ? g->GetComponent<Form>() : nullptr;
    if (!form) {
        Log::Error("hall: no challenges form template");
        if (g) Object::Destroy(g);
        return;
    }
    _challengeForm = Ref<Form>(form);
    g->SetActive(true);
    // Each handler added here has its counterpart in DestroyChallengeForm; a new one must be
    // entered in both.
    form->OnFilterInCorso.Add(this, &C::HandleChallenge_OnFilterInCorso);
    form->OnFilterInAttesa.Add(this, &C::HandleChallange_OnFilterInAttesa);
    form->OnFilterCompletate.Add(this, &C::HandleChallenge_OnFilterCompletate);
    form->OnFilterAvatars.Add(this, &C::HandleChallenge_OnFilterAvatars);
    form->OnFilterAvatarsAll.Add(this, &C::HandleChallenge_OnFilterAvatarsAll);
    form->OnFilterAvatarsOnLine.Add(this, &C::HandleChallenge_OnFilterAvatarsOnLine);
    form->OnFilterAvatarsOffLine.Add(this, &C::HandleChallenge_OnFilterAvatarsOffLine);
    form->OnFilterAvatarsSearch.Add(this, &C::HandleChallenge_OnFilterAvatarsSearch);
    form->OnExit.Add(this, &C::HandleChallenge_OnExit);
    form->OnRemoveMatch.Add(this, &C::HandleChallenge_RemoveMatch);
    Disable();
}

// May be called with no form open, as the hand-over handlers do. The ref is emptied first, so the
// hall sees the form as closed while it is being taken apart.
void C::DestroyChallengeForm() {
    Form* form = _challengeForm.Get();
    _challengeForm = {};
    if (!form) return;
    form->GetGameObject()->SetActive(false);
    form->OnFilterInCorso.Remove(this, &C::HandleChallenge_OnFilterInCorso);
    form->OnFilterInAttesa.Remove(this, &C::HandleChallange_OnFilterInAttesa);
    form->OnFilterCompletate.Remove(this, &C::HandleChallenge_OnFilterCompletate);
    form->OnFilterAvatars.Remove(this, &C::HandleChallenge_OnFilterAvatars);
    form->OnFilterAvatarsAll.Remove(this, &C::HandleChallenge_OnFilterAvatarsAll);
    form->OnFilterAvatarsOnLine.Remove(this, &C::HandleChallenge_OnFilterAvatarsOnLine);
    form->OnFilterAvatarsOffLine.Remove(this, &C::HandleChallenge_OnFilterAvatarsOffLine);
    form->OnFilterAvatarsSearch.Remove(this, &C::HandleChallenge_OnFilterAvatarsSearch);
    form->OnExit.Remove(this, &C::HandleChallenge_OnExit);
    form->OnRemoveMatch.Remove(this, &C::HandleChallenge_RemoveMatch);
    Object::Destroy(form->GetGameObject());
}

void C::OnButtonLeaderboard() {
    // For callers that hold no pointer to the hall; without a hall the press is dropped.
    if (C* hall = Instance().Get()) hall->HandleButtons_OnButtonLeaderboard();
}

void C::HandleChallenge_OnExit() {
    // Exit is refused while a list request holds the busy flag, so the form is not closed under a
    // running request.
    if (_busy) return;
    _state = State::kWaitAction;
    StartRoutine(__enableWithDelay(Ref<C>(this)));
    DestroyChallengeForm();
}

// ---- Tabs and list requests ----

namespace {

// The content raised with a tab is the open form's: the routine holds the form itself.
template <class Filter>
void StartList(C* hall, Routine (*routine)(Ref<C>, Ref<Form>, Filter), Filter filter) {
    // The steps shared by the tabs: empty the list, start the request, disable the form's buttons.
    // Filter is deduced from both the routine and the value, so a match filter cannot be paired
    // with the player routine by mistake.
    Form* form = hall->_challengeForm.Get();
    ClearList(form);
    hall->StartRoutine(routine(Ref<C>(hall), Ref<Form>(form), filter));
    if (form) form->DisableButtons();
}

}  // namespace

void C::HandleChallenge_OnFilterInCorso(GameObject*) {
    StartList(this, &C::__querySfideDaGiocare, MathFilter::kDaGiocare);
}

void C::HandleChallange_OnFilterInAttesa(GameObject*) {
    StartList(this, &C::__querySfideInAttesa, MathFilter::kInAttesa);
}

void C::HandleChallenge_OnFilterCompletate(GameObject*) {
    StartList(this, &C::__querySfideChiuse, MathFilter::kClosed);
}

void C::HandleChallenge_OnFilterAvatars(GameObject*) {
    // The players tab opens on those online, with the same request as the online filter below.
    StartList(this, &C::__queryAvatarsDaSfidare, AvatarFilter::kOnline);
}

void C::HandleChallenge_OnFilterAvatarsAll(GameObject*) {
    StartList(this, &C::__queryAvatarsDaSfidare, AvatarFilter::kAll);
}

void C::HandleChallenge_OnFilterAvatarsOnLine(GameObject*) {
    StartList(this, &C::__queryAvatarsDaSfidare, AvatarFilter::kOnline);
}

void C::HandleChallenge_OnFilterAvatarsOffLine(GameObject*) {
    StartList(this, &C::__queryAvatarsDaSfidare, AvatarFilter::kOffline);
}

// The search form opens over the emptied list; its routine fills it.
void C::HandleChallenge_OnFilterAvatarsSearch(GameObject* content) {
    // No request starts here, so StartList is not used; emptying the list and disabling the
    // buttons is repeated by hand.
    Form* form = _challengeForm.Get();
    ClearList(form);
    if (form) form->DisableButtons();
    CreateFormSearchAvatar(content);
}

// This and the next two only pass QueryMatches on. They are plain functions, not coroutines, and
// return its routine as it is.
Routine C::__querySfideDaGiocare(Ref<C> self, Ref<Form> form, MathFilter filter) {
    return QueryMatches(self, form, filter);
}

Routine C::__querySfideInAttesa(Ref<C> self, Ref<Form> form, MathFilter filter) {
    return QueryMatches(self, form, filter);
}

Routine C::__querySfideChiuse(Ref<C> self, Ref<Form> form, MathFilter filter) {
    return QueryMatches(self, form, filter);
}

// Same course as QueryMatches, but with player rows. OwnRow::kSkip leaves the player out of the
// list, so nobody is offered a challenge to themselves.
Routine C::__queryAvatarsDaSfidare(Ref<C> self, Ref<Form> form, AvatarFilter filter) {
    co_await TakeBusy(self);
    if (!self) co_return;
    auto text = std::make_shared<std::string>();
    co_await PostList(KOTRIL_Urls::kAvatarFilter, ListForm(static_cast<int>(filter), kPlayerCount), text);
    const auto result = text->empty() ? nullptr : KOTRIL_ServerProtocol::Parse_CommandFilterAvatar(*text);
    Form* f = form.Get();
    if (self && f && result && result->_hallAvatars) {
        AddPlayerRows(self->_rowPlayerTemplate, f, result->_hallAvatars->_avatars, OwnRow::kSkip);
    }
    co_await EndList(self, form, false);
}

// ---- Removing a received challenge ----

void C::HandleChallenge_RemoveMatch(MatchData data) {
    // Kept in a member because the answer arrives later through an event that carries no match.
    pDataMatchToErase = data;
    ShowMessageQuestion(
        "", Util_Texts::getText(20033) + "\n" + data._user1_name + " VS " + data._user2_name + "?", 0);
    // The form closes whatever the answer will be; both answers lead back to it through
    // __changeChallengePage, unless the deletion ends in a message box.
    DestroyChallengeForm();
}

void C::ShowMessageQuestion(const std::string& caption, const std::string& text, int priority) {
    // DropQuestion removes exactly these two handlers, so a change here needs one there.
    ShowQuestion(caption, text, priority, &C::HandleMessageQuestion_OnOK, &C::HandleMessageQuestion_OnNO);
}

namespace {

void DropQuestion(C* hall) {
    KOTRIL_FormMessageBox* box = hall->_messageBox.Get();
    // Emptying the ref matters beyond this question: CreateAvatars waits for as long as
    // _messageBox is set. The handlers come off before the box is destroyed.
    hall->_messageBox = {};
    if (!box) return;
    box->OnOK.Remove(hall, &C::HandleMessageQuestion_OnOK);
    box->OnNO.Remove(hall, &C::HandleMessageQuestion_OnNO);
    Object::Destroy(box->GetGameObject());
}

}  // namespace

void C::HandleMessageQuestion_OnOK() {
    // The question goes first, so that a box shown by the deletion finds the place free.
    DropQuestion(this);
    StartRoutine(__eraseMatch(Ref<C>(this), pDataMatchToErase._matchId));
}

void C::HandleMessageQuestion_OnNO() {
    DropQuestion(this);
    StartRoutine(__changeChallengePage(Ref<C>(this)));
}

// Deletes the match on the server and then either shows a box or reopens the waiting list. The
// hall may be destroyed during the request, so self is tested before anything else is touched.
Routine C::__eraseMatch(Ref<C> self, int id) {
    auto reply = std::make_shared<RequestReply>();
    RequestForm fields{{"match_id", std::to_string(id)}};
    co_await KOTRIL_HallRequest::Post(KOTRIL_Urls::kMatchDelete, fields, reply);
    if (!self) co_return;
    // Every ending that shows no box goes back to the waiting list, so the hall is never left inert.
    if (reply->error) {
        Log::Error(*reply->error);
        KOTRIL_ServerCallback::CallCreateMatchError(*reply->error);
        self->StartRoutine(__changeChallengePage(self));
        co_return;
    }
    Log::Reply(reply->text);
    const auto doc = XmlDocument::Parse(reply->text);
    // An unreadable reply leaves it open whether the match was deleted, so a message names the
    // match instead of going on.
    if (!doc) {
        self->ShowMessageBox(std::string(), "Error in XML erase Match id:" + std::to_string(id), 0);
        co_return;
    }
    const pugi::xml_node error = doc->Root().child("error");
    // Only a result with a negative error id counts as a refusal: id -3 shows the text for -3,
    // while id 0, an id that is no integer or no error node at all goes back to the list.
    const Parsed<int> code = error ? XmlAttr::Int(error, "id") : Parsed<int>{};
    if (std::string(doc->Root().name()) != "result" || !code.Ok() || code.value >= 0) {
        self->StartRoutine(__changeChallengePage(self));
        co_return;
    }
    self->ShowMessageBox(std::string(), KOTRIL_ServerProtocol::ReturnStringError(code.value), 0);
}

// Used after a No and after a deletion without a message, to bring the player back to the waiting
// challenges.
Routine C::__changeChallengePage(Ref<C> self) {
    if (!self) co_return;
    self->HandleButtons_OnButtonVS();
    // The question closed the form: it opens again, as the battle button opens it.
    self->HandleButton_OnButtonBattle();
    // The new form gets a moment before its waiting tab is pressed from here. The hall or the form
    // may be gone by then, so both are tested again.
    co_await WaitForSeconds(0.1f);
    if (self && self->_challengeForm) self->_challengeForm->HandleButton_OnFilterButtonInAttesa(true);
}

// ---- Hand-over ----

void C::SubscribeLists(bool on) {
    // The press events belong to the row classes, not to single rows, and so outlive the hall: it
    // has to unsubscribe before it goes, or a later press would call a destroyed object. One
    // helper for both directions keeps the added and removed handlers the same.
    auto bind = [this, on](auto& event, auto method) {
        if (on)
            event.Add(this, method);
        else
            event.Remove(this, method);
    };
    bind(KOTRIL_FilterButtonMatchClosed::OnPressButton, &C::HandleButtonMatchClosed_OnPressButton);
    bind(KOTRIL_FilterButtonMatchCombat::OnPressButton, &C::HandleButtonMatchCombat_OnPressButton);
    bind(KOTRIL_FilterButtonMatchPending::OnPressButton, &C::HandleButtonMatchPending_OnPressButton);
    bind(KOTRIL_FilterButtonMatchAccept::OnPressButton, &C::HandleButtonMatchAccept_OnPressButton);
    bind(KOTRIL_FilterButtonChallengeAvatar::OnPressButton, &C::HandleButtonChallengeAvatar_OnPressButton);
    // Leaderboard rows share the handler of the player rows, so a press on either starts the same
    // challenge.
    bind(KOTRIL_FilterButtonClassificaAvatar::OnPressButton, &C::HandleButtonChallengeAvatar_OnPressButton);
}

// Returns true when the versions differ and the message has been shown; the caller must then stop.
// The comparison is exact, so any difference counts. A higher version on the other side picks text
// 20015, a lower one 20016.
bool C::CheckVersion(float version) {
    const float own = KOTRIL_GameVersion::Version();
    if (version == own) return false;
    Disable();
    ShowMessageBox(Util_Texts::getText(20014), Util_Texts::getText(version > own ? 20015 : 20016), 100,
                   &C::HandleMessageBox_CheckVersion);
    // Its close answers as its OK does: over a figure's profile, the profile takes touches again.
    if (KOTRIL_FormMessageBox* box = _messageBox.Get()) {
        // The box comes with HandleMessageBox_OnOK on its close event. That is removed before the
        // other is added, or both would run on one press.
        box->OnCHIUDI.Remove(this, &C::HandleMessageBox_OnOK);
        box->OnCHIUDI.Add(this, &C::HandleMessageBox_CheckVersion);
    }
    return true;
}

void C::HandleMessageBox_CheckVersion() {
    // Both handlers come off before the box is destroyed, whichever of them was pressed.
    if (KOTRIL_FormMessageBox* box = _messageBox.Get()) {
        box->OnOK.Remove(this, &C::HandleMessageBox_CheckVersion);
        box->OnCHIUDI.Remove(this, &C::HandleMessageBox_CheckVersion);
        Object::Destroy(box->GetGameObject());
        _messageBox = {};
    }
    // Control goes back to whatever lies beneath the box: an open profile is enabled, otherwise
    // the hall. If a wait label is up without a profile, the hall stays disabled.
    KOTRIL_AvatarEnemyProfile* profile =
        _infoCharacter ? _infoCharacter->GetComponent<KOTRIL_AvatarEnemyProfile>() : nullptr;
    if (profile)
        profile->Enable();
    else if (!_attendere)
        StartRoutine(__enableWithDelay(Ref<C>(this)));
}

void C::HandleAvatarBaloon_OnPressedChallenge(AVATAR data) {
    // Bots skip the version check. For a real player a mismatch ends here, before any match data
    // is written.
    if (!data._isBot && CheckVersion(data._version)) return;
    if (KOTRIL_GameData* game = KOTRIL_GameData::Instance()) {
        // -1 means no existing match, so the opponent's id, name and head are stored for a new one
        // before the card choice loads.
        game->MatchId(-1);
        game->IdPlayerRemote(data._id);
        game->PlayerRemoteName(data._name);
        game->PlayerRemoteAvatar(data._index_head);
    }
    ShowLoading(_loadingToDeckGame);
    Disable();
}

// The player arrives as a copy, which matters because the row that raised the press is destroyed
// with its form below.
void C::HandleButtonChallengeAvatar_OnPressButton(AVATAR data) {
    HandleAvatarBaloon_OnPressedChallenge(data);
    // Closed also when the version box came instead of the hand-over.
    DestroyClassificaForm();
    // The press may have come from any of the three forms; those not open are passed over.
    DestroyChallengeForm();
    DestroyFavoriteForm();
}

// The match already exists, so its id and both players are stored and the match loads directly,
// without the card choice.
void C::HandleButtonMatchCombat_OnPressButton(MatchData data) {
    if (KOTRIL_GameData* game = KOTRIL_GameData::Instance()) {
        game->MatchId(data._matchId);
        game->IdPlayerLocal(PlayerId());
        game->IdPlayerRemote(Opponent(data));
    }
    DestroyChallengeForm();
    ShowLoading(_loadingToGame);
    Disable();
}

// Stores the same as a match to play, but goes to the card choice first, since _loadingToDeckGame
// is shown instead of _loadingToGame.
void C::HandleButtonMatchAccept_OnPressButton(MatchData data) {
    if (KOTRIL_GameData* game = KOTRIL_GameData::Instance()) {
        game->MatchId(data._matchId);
        game->IdPlayerLocal(PlayerId());
        game->IdPlayerRemote(Opponent(data));
    }
    DestroyChallengeForm();
    ShowLoading(_loadingToDeckGame);
    Disable();
}

void C::HandleButtonMatchClosed_OnPressButton(MatchData data) {
    // A new challenge to the same opponent.
    if (KOTRIL_GameData* game = KOTRIL_GameData::Instance()) {
        // The closed match's own id is not reused; -1 makes this a new one, as when a figure is
        // challenged.
        game->MatchId(-1);
        game->IdPlayerRemote(Opponent(data));
    }
    DestroyChallengeForm();
    ShowLoading(_loadingToDeckGame);
    Disable();
}

// Stays subscribed like the other rows, so a press arrives here and ends without effect.
void C::HandleButtonMatchPending_OnPressButton(MatchData) {
    // The opponent has not answered yet: nothing to open.
}
