// The hall's figures: the build after every logon, reload and picture update (card-count poll, player
// list, one figure per player on its place), the carousel, presses on figures with the profile they open,
// and the picture events.
#include <algorithm>

#include "accounts/avatar.h"
#include "accounts/avatar_character_setup.h"
#include "accounts/avatar_enemy_profile.h"
#include "accounts/favorite_star.h"
#include "accounts/form_login.h"
#include "accounts/profile_templates.h"
#include "cards/card_black_progress_bar.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "hall/main_menu_buttons.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/toolkit/box_collider.h"
#include "server/hall_request.h"
#include "server/model/server_protocol.h"
#include "server/server_callback.h"

using C = KOTRIL_MainMenuController;

namespace {

// Online, the card-count poll asks again no sooner than this after a reply.
constexpr float kCountPollSpacing = 1.0f;

// Gives null for an empty parent or an index outside its children, so a locator with fewer places
// than the callers count on yields no place instead of a read past the end.
GameObject* Child(const Ref<GameObject>& parent, int index) {
    if (!parent || index < 0 || index >= static_cast<int>(parent->ChildCount())) return nullptr;
    return parent->GetChild(index);
}

// More than four cards in the collection.
bool CountIsEnough(const std::string& text) {
    // Text that does not parse, another root, a missing cards node or a value that is no integer
    // all count as too few, so CreateAvatars keeps polling. A value of 4 gives false, 5 gives
    // true.
    const auto doc = XmlDocument::Parse(text);
    if (!doc || std::string(doc->Root().name()) != "result") return false;
    const pugi::xml_node cards = doc->Root().child("cards");
    if (!cards) return false;
    const Parsed<int> value = XmlAttr::Int(cards, "value");
    if (!value.Ok()) {
        Log::Warning("hall: the card count is no whole number");
        return false;
    }
    return value.value >= 5;
}

}  // namespace

// Skips refs that are already empty, then clears the list so that the next build starts without
// leftovers.
void C::DestroyFigures(std::vector<Ref<GameObject>>& list) {
    for (Ref<GameObject>& figure : list)
        if (figure) Object::Destroy(figure.Get());
    list.clear();
}

// Maps a figure's number, counted from 1, to its place: 1 to 3 and 7 to 9 stand off screen, 4 to 6
// on the visible locators, and any other number shares off-screen child 6. Number 8 gives
// off-screen child 4. ChangeBotsAvatar holds the same table for positions counted from 0, so the
// two must change together.
GameObject* C::FigurePlace(int n) const {
    if (n >= 1 && n <= 3) return Child(_avatorLocatorOffScreen, n - 1);
    if (n >= 4 && n <= 6) return Child(_avatarsLocators, n - 4);
    if (n >= 7 && n <= 9) return Child(_avatorLocatorOffScreen, n - 4);
    return Child(_avatorLocatorOffScreen, 6);
}

// Drops the players whose player_exp lies more than 5 away from own: with own 20, 15 to 25 stay
// and 14 and 26 go. A player whose value is no integer stays. Text that does not parse or has no
// players node comes back unchanged.
std::string C::FilterOfflinePlayers(const std::string& text, int own) {
    auto doc = XmlDocument::Parse(text);
    if (!doc) return text;
    pugi::xml_node players = doc->Root().child("players");
    if (!players) return text;
    // Nodes are gathered first and removed afterwards, so the tree does not change while the
    // matches are walked.
    std::vector<pugi::xml_node> drop;
    for (const pugi::xpath_node& found : players.select_nodes(".//*[@player_exp]")) {
        const pugi::xml_node node = found.node();
        const Parsed<int> exp = XmlAttr::Int(node, "player_exp");
        if (exp.Ok() && std::abs(exp.value - own) > 5) drop.push_back(node);
    }
    for (pugi::xml_node node : drop) node.parent().remove_child(node);
    return doc->ToString();
}

// Runs in stages: wait until the collection is large enough, fetch the hall's players, start one
// CreateAvatar per player, then settle the black-card bar and the news. A failed fetch still
// reaches the last stage.
Routine C::CreateAvatars(Ref<C> self) {
    if (!self) co_return;
    // Handed to Stale after the waits. The code behind those checks uses self without testing it,
    // so it relies on Stale to catch a destroyed hall as well as a logout; a new co_await here
    // needs the same check.
    const int logouts = self->_logouts;
    self->ShowAttendere();
    // Both lists: a figure made less than half a second ago is in bots but not yet in _avatars.
    self->DestroyFigures(self->_avatars);
    self->DestroyFigures(self->bots);

    // Negative means no reply yet, so the first request goes out without a pause. Later ones keep
    // the spacing: after a reply at 10.0, a pass at 10.2 waits another 0.8 seconds. Failed replies
    // count too, which keeps errors from causing a burst of requests.
    float lastReply = -1;
    for (bool enough = false; !enough;) {
        co_await EndOfFrame();
        if (Stale(self, logouts)) co_return;
        KOTRIL_GameData* game = KOTRIL_GameData::Instance();
        // Without a game or a player the id becomes -1. Both -1 and 0 skip the request, and the
        // loop simply comes round again until a player is there.
        const int id = game && game->Player() ? game->Player()->GetID() : -1;
        if (id != 0 && id != -1) {
            std::string text;
            if (!KOTRIL_GameData::OFFLINE) {
                // Without a pause a small collection would be asked about many times a second.
                if (lastReply >= 0 && Time::time - lastReply < kCountPollSpacing) {
                    co_await WaitForSeconds(kCountPollSpacing - (Time::time - lastReply));
                    if (Stale(self, logouts)) co_return;
                }
                Log::Info("**** WWW:CreateAvatars");
                auto reply = std::make_shared<RequestReply>();
                const float started = Time::time;
                RequestForm form;
                form.emplace_back("user_id", std::to_string(id));
                co_await KOTRIL_HallRequest::Post(KOTRIL_Urls::kGetCountCards, form, reply);
                if (Stale(self, logouts)) co_return;
                lastReply = Time::time;
                KOTRIL_Request::LogQueryTime(started);
                // On an error text stays empty, which CountIsEnough rejects, so a failed request
                // is repeated like a small count.
                if (reply->error)
                    DebugConsole::LogError(*reply->error);
                else
                    text = reply->text;
            } else {
                text = Resources::LoadText("Xmls/counted_cards").value_or("");
            }
            Log::Reply(text);
            enough = CountIsEnough(text);
        }
        if (!enough) {
            co_await WaitForSeconds(0.01f);
            if (Stale(self, logouts)) co_return;
        }
    }

    // From here the hall takes no input until the end of the build hands control on.
    self->Disable();
    co_await EndOfFrame();
    if (Stale(self, logouts)) co_return;
    Log::Info("*** WWW: Hall.php");
    std::optional<std::string> error;
    std::string text;
    if (!KOTRIL_GameData::OFFLINE) {
        const std::optional<std::string> id = KOTRIL_HallRequest::PlayerId();
        auto reply = std::make_shared<RequestReply>();
        if (id) {
            const float started = Time::time;
            RequestForm form;
            form.emplace_back("user_id", *id);
            form.emplace_back("count", "10");
            form.emplace_back("version", KOTRIL_HallRequest::Version());
            co_await KOTRIL_HallRequest::Post(KOTRIL_Urls::kHall, form, reply);
            if (Stale(self, logouts)) co_return;
            KOTRIL_Request::LogQueryTime(started);
        } else {
            // A missing player id is reported through the same error path as a failed request, so
            // it ends in CallLoginError too.
            reply->error = "no player logged on";
        }
        error = reply->error;
        text = reply->text;
    } else {
        KOTRIL_GameData* game = KOTRIL_GameData::Instance();
        // Without a player own is -1, and the filter then keeps only experience values from -6 to
        // 4.
        const int own = game && game->Player() ? game->Player()->Deck().ExpFromCardsPower() : -1;
        text = FilterOfflinePlayers(Resources::LoadText("Xmls/hall").value_or(""), own);
    }
    if (error) {
        DebugConsole::LogError(*error);
        KOTRIL_ServerCallback::CallLoginError(*error);
    } else {
        Log::Reply(text);
        // Three outcomes: no result shows a fixed message, a result without hall players shows the
        // message it carries, if any, and a result with players builds the figures.
        const KOTRIL_ServerProtocol::Result result = KOTRIL_ServerProtocol::Parse_CommandAvatars(text);
        if (!result) {
            self->ShowMessageBox(20014, 20034, 0);
        } else if (!result->_hallAvatars) {
            DebugConsole::LogError("Missing HALL AVATARS");
            if (result->_xml) self->ShowMessageBox(result->_xml->_file, result->_xml->_error, 0);
        } else {
            const auto& players = result->_hallAvatars->_avatars;
            // One slot per player, zero until CreateAvatar writes the figure's number into it:
            // three players end as 1, 2, 3.
            self->indexs = std::vector<int>(players.size());
            // CreateAvatar takes each number from the size of bots, so the list has to be empty
            // before the first figure is made.
            self->bots.clear();
            for (const auto& player : players) {
                self->Disable();
                self->StartRoutine(CreateAvatar(self, player));
            }
        }
    }
    // Reached after success and failure alike, so the wait label cannot outlast the request. The
    // figures themselves turn visible about half a second later.
    self->DropAttendere();

    KOTRIL_CardBlackProgressBar* counter = self->_blackCardCounter.Get();
    // A full counter leads to the black-card presentation, with the hall disabled again, instead
    // of giving back the bar and the bottom buttons. Any open message box has to close first.
    if (counter && counter->IsFull()) {
        co_await WaitForSeconds(1);
        while (self && self->_messageBox) co_await EndOfFrame();
        if (Stale(self, logouts)) co_return;
        // Fetched anew, because the counter may have been destroyed during the waits above and the
        // earlier pointer would then dangle.
        if (KOTRIL_CardBlackProgressBar* bar = self->_blackCardCounter.Get()) bar->ShowBar();
        self->Disable();
        self->StartRoutine(__presentBlackCard(self));
    } else {
        self->SetBarEnabled(true);
        if (self->_bottomButtons) self->_bottomButtons->SetActive(true);
    }
    while (self && self->_messageBox) co_await EndOfFrame();
    if (Stale(self, logouts)) co_return;
    // The news wait until no message box is open, including one raised by this build.
    if (self->_newsObject) self->_newsObject->SetActive(true);
}

// Makes one figure hidden, numbers and places it, and shows it half a second later. It enters bots
// at once but _avatars only when it is shown: the carousel works on bots, the balloon tick on
// _avatars.
Routine C::CreateAvatar(Ref<C> self, std::shared_ptr<AVATAR> data) {
    if (!self) co_return;
    GameObject* g = Instantiate(self->_avatarTemplate, self->GetGameObject());
    KOTRIL_Avatar* figure = g ? g->GetComponent<KOTRIL_Avatar>() : nullptr;
    // Nothing has been added to bots yet, so a failed figure leaves no gap in the numbering.
    if (!figure) {
        Log::Error("hall: the figure template has no KOTRIL_Avatar");
        if (g) Object::Destroy(g);
        co_return;
    }
    self->bots.emplace_back(g);
    // No wait lies between adding the figure and reading the size, so routines running side by
    // side cannot take the same number.
    const int n = static_cast<int>(self->bots.size());
    g->SetName(std::to_string(n));
    g->SetActive(false);
    figure->SetData(data);
    if (n - 1 < static_cast<int>(self->indexs.size())) self->indexs[n - 1] = n;
    if (GameObject* place = self->FigurePlace(n)) {
        g->SetParent(place, true);
        g->transform.SetPosition(place->transform.Position());
        g->transform.SetLocalPosition({0, 0, 0});
    } else {
        Log::Warning("hall: no place for figure " + std::to_string(n));
    }

    // The raw pointer cannot tell whether the figure was destroyed during the waits; the ref can,
    // and it is tested after each of them.
    Ref<GameObject> keep(g);
    co_await WaitForSeconds(0.5f);
    // A later build (a reload within the half second) has taken this figure away.
    if (!self || !keep) co_return;
    keep->SetActive(true);
    co_await EndOfFrame();
    if (!self || !keep) co_return;
    // The child named avatar is preferred; without one, the first matching component among the
    // children serves.
    GameObject* dollObject = keep->Find("avatar");
    auto* doll = dollObject ? dollObject->GetComponent<KOTRIL_AvatarCharacterSetup>()
                            : keep->GetComponentInChildren<KOTRIL_AvatarCharacterSetup>();
    if (doll) doll->RemoveCallback();
    self->_avatars.push_back(keep);
}

void C::HandleButton_OnButtonBackHall() {
    ChangeBotsAvatar(-3);
}

void C::HandleButton_OnButtonForwardHall() {
    ChangeBotsAvatar(3);
}

// Turns the list by one group of three and sends each figure to the place of its new position. The
// turned order is stored in bots, so the next press goes on from there.
void C::ChangeBotsAvatar(int move) {
    bots = CyclicRotation(bots, move);
    for (int p = 0; p < static_cast<int>(bots.size()); ++p) {
        GameObject* g = bots[p].Get();
        KOTRIL_Avatar* figure = g ? g->GetComponent<KOTRIL_Avatar>() : nullptr;
        if (!figure) continue;
        GameObject* place = nullptr;
        bool jump = false;
        if (p <= 2) {
            place = Child(_avatorLocatorOffScreen, p);
            // Figures that wrap around the end of the list would otherwise cross the whole hall,
            // so they are set on the new place first. With nine figures, moving back brings the
            // last three to positions 0 to 2, and moving forward brings the first three to
            // positions 6 to 8.
            jump = move < 0;
        } else if (p <= 5) {
            place = Child(_avatarsLocators, p - 3);
        } else if (p <= 8) {
            place = Child(_avatorLocatorOffScreen, p - 3);
            jump = move > 0;
        } else {
            // Figures from the tenth on share one off-screen place and are set there whichever way
            // the carousel turns.
            place = Child(_avatorLocatorOffScreen, 6);
            jump = true;
        }
        if (!place) continue;
        if (jump) figure->SetLocation(place, true);
        g->SetParent(place, true);
        figure->OnSelectorUnpressed();
        figure->SetLocation(place, false);
    }
}

// Returns a turned copy and leaves the given list alone. A positive k moves the front to the end:
// 1 to 9 with k 3 becomes 4 to 9, 1, 2, 3; with -3 it becomes 7, 8, 9, 1 to 6.
std::vector<Ref<GameObject>> C::CyclicRotation(const std::vector<Ref<GameObject>>& list, int k) {
    // Also keeps the remainder below from dividing by zero on an empty list.
    if (list.size() <= 1) return list;
    std::vector<Ref<GameObject>> rotated = list;
    // std::rotate needs its middle inside the range, so the steps are reduced first: two figures
    // turned by 3 move by 1.
    const std::size_t steps = static_cast<std::size_t>(std::abs(k)) % rotated.size();
    if (k > 0)
        std::rotate(rotated.begin(), rotated.begin() + static_cast<std::ptrdiff_t>(steps), rotated.end());
    else
        std::rotate(rotated.rbegin(), rotated.rbegin() + static_cast<std::ptrdiff_t>(steps), rotated.rend());
    return rotated;
}

void C::HandleAvatar_OnAvatarPressed(KOTRIL_Avatar* avatar) {
    if (!avatar || !avatar->Data()) return;
    const std::vector<Camera*> cameras = Camera::AllCameras();
    if (!cameras.empty()) {
        // A touch wins over the mouse position. If the ray through that point also meets one of
        // the bar's buttons, the press belongs to the button and the figure ignores it.
        const InputPoint at = Input::TouchCount() > 0 ? Input::GetTouch(0).position : Input::MousePosition();
        KOTRIL_MainMenuButtons* bar = _buttonsScripts.Get();
        for (const RaycastHit& hit : Physics::RaycastAll(*cameras.front(), {at.x, at.y}))
            if (bar && bar->IsAButton(hit.collider->GetGameObject())) return;
    }
    // One overlay at a time: with a wait label, a box or another form open, the press is dropped.
    if (_attendere || _messageBox || _tutorial || _settings || _credits || _registerCard || _avatarProfile ||
        _infoCharacter)
        return;
    ShowAttendere();
    Disable();
    OpenFigureProfile(*avatar->Data());
}

// The figure's profile over the hall: its Challenge goes on as a press on the figure used to, its Exit
// gives the hall back. It loads the player's look and results itself; the wait label stays until then.
void C::OpenFigureProfile(const AVATAR& data) {
    const Template& t =
        _avatarEnemyProfileTemplate ? _avatarEnemyProfileTemplate : KOTRIL_ProfileTemplates::ServerProfile();
    GameObject* g = Instantiate(t, GetGameObject());
    auto* profile = g ? g->GetComponent<KOTRIL_AvatarEnemyProfile>() : nullptr;
    // Undoes what the press did: the wait label goes and the hall is enabled again, since no
    // profile will come to do either.
    if (!profile) {
        Log::Error("hall: no opponent profile template");
        if (g) Object::Destroy(g);
        DropAttendere();
        StartRoutine(__enableWithDelay(Ref<C>(this)));
        return;
    }
    // Marks the profile as open: further presses on figures are dropped until CloseFigureProfile
    // empties this.
    _infoCharacter = Ref<GameObject>(g);
    // Bound before SetData, so that an event raised while the data is being set still reaches the
    // hall.
    profile->OnChallenge.Add(this, &C::HandleAvatarEnemyProfile_OnChallenge);
    profile->OnExit.Add(this, &C::HandleAvatarBaloon_OnPressedExit);
    profile->OnLoaded.Add(this, &C::HandleAvatarBaloon_OnLoaded);
    // Its own copy: the reply's version and bot flag must not change the figure's record.
    profile->SetData(std::make_shared<AVATAR>(data));
}

// Puts the wait label up and disables the hall before the hand-over. If the version check stops
// the challenge, closing its box enables the profile, which is still open.
void C::HandleAvatarEnemyProfile_OnChallenge(std::shared_ptr<AVATAR> data) {
    if (!data) return;
    ShowAttendere();
    Disable();
    HandleAvatarBaloon_OnPressedChallenge(*data);
}

void C::HandleAvatar_OnAvatarBaloonShowed() {
    _avatarBaloonShow = false;
}

// Picks one figure at random and raises the flag only if its player is online. Another pick leaves
// the flag down, so the next tick tries again; once raised, it stays until
// HandleAvatar_OnAvatarBaloonShowed.
void C::AvatarBaloonTick() {
    if (_avatarBaloonShow || _avatars.empty()) return;
    const int count = static_cast<int>(_avatars.size());
    GameObject* g = _avatars[Random::Range(0, count - 1)].Get();
    KOTRIL_Avatar* figure = g ? g->GetComponent<KOTRIL_Avatar>() : nullptr;
    if (figure && figure->Data() && figure->Data()->_online) _avatarBaloonShow = true;
}

void C::HandleAvatarBaloon_OnPressedExit() {
    // Exit may come before the profile has loaded, so the wait label is dropped here as well.
    DropAttendere();
    CloseFigureProfile();
    StartRoutine(__enableWithDelay(Ref<C>(this)));
}

// Does nothing when no profile is open. The profile's routines are stopped and the three handlers
// from OpenFigureProfile removed before the object is destroyed, so it cannot call back into the
// hall on its way out.
void C::CloseFigureProfile() {
    if (GameObject* g = _infoCharacter.Get()) {
        if (auto* profile = g->GetComponent<KOTRIL_AvatarEnemyProfile>()) {
            profile->StopAllRoutines();
            profile->Disable();
            profile->OnChallenge.Remove(this, &C::HandleAvatarEnemyProfile_OnChallenge);
            profile->OnExit.Remove(this, &C::HandleAvatarBaloon_OnPressedExit);
            profile->OnLoaded.Remove(this, &C::HandleAvatarBaloon_OnLoaded);
        }
        Object::Destroy(g);
    }
    _infoCharacter = {};
}

// True while the open profile shows its own message box or the question of its favourite star;
// false when there is no profile.
bool C::FigureProfileAsks() const {
    GameObject* g = _infoCharacter.Get();
    auto* profile = g ? g->GetComponent<KOTRIL_AvatarEnemyProfile>() : nullptr;
    if (!profile) return false;
    if (profile->_messageBox) return true;
    auto* star = profile->_favourite ? profile->_favourite->GetComponent<KOTRIL_FavoriteStar>() : nullptr;
    return star && star->_question;
}

void C::HandleAvatarBaloon_OnLoaded() {
    // Only the wait label goes; the hall stays disabled beneath the profile.
    DropAttendere();
}

// ---- card pictures ----

void C::HandleDownload_OnImagesDownloaded(int) {
    if (GameObject* g = Instantiate(_updateCardsTemplate, GetGameObject()))
        g->SetActive(true);
    else
        Log::Error("hall: no card-picture update dialog template");
}

// The login dialog is opened but disabled at once, leaving the message box in front of it to be
// answered first.
void C::HandleDownload_OnDownloadImagesError() {
    ShowDialogLogin();
    if (_dialogLogin) _dialogLogin->Disable();
    ShowMessageBox(7, 13, 1);
}

void C::HandleUpdate_OnImagesUpdated(int) {
    StartRoutine(CreateAvatars(Ref<C>(this)));
}

void C::HandleDownload_OnUpdateImagesError() {
    // The figures are built even though the update failed. The build holds back its news while the
    // box opened next is still there.
    StartRoutine(CreateAvatars(Ref<C>(this)));
    ShowMessageBox(4, 13, 1);
}
