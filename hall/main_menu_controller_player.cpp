// The hall's player data after a logon: the own avatar, the daily dialog, the deck, the incompatible-cards
// warning, the challenge badge check, the rank update and the presence ping.
#include "cards/card_black_progress_bar.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/model/italian.h"
#include "core/model/player.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "hall/main_menu_controller.h"
#include "hall/own_avatar.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "server/check_new_challenge.h"
#include "server/hall_request.h"
#include "server/server_callback.h"
#include "server/server_control.h"

using C = KOTRIL_MainMenuController;

// Loads what the hall needs once a player is logged on and drops replies that come too late. A
// routine copies _logouts before its first wait and passes the copy to Stale afterwards: copied as
// 2 and found as 3, the reply belongs to a player who has left. __getAvatar leads the chain of
// avatar, daily dialog, deck request and figures. The loaded-deck event then goes on to the
// incompatible-cards warning and the challenge check, and __updateRank runs beside all this.
bool C::Stale(const Ref<C>& self, int logouts) {
    if (!self) return true;
    if (self->_logouts == logouts) return false;
    Log::Info("hall: a reply for a player who has logged out since is dropped");
    return true;
}

// Started by ContinueLogon and again when the own profile is closed. Online it asks the server and
// offline it takes a local reply; both texts pass through the same reader below.
Routine C::__getAvatar(Ref<C> self) {
    Log::Info("*** WWW:__getAvatar");
    if (!self || !KOTRIL_GameData::Instance()) co_return;
    // Taken before the first wait. Read any later, it could already include the logout it is meant
    // to detect.
    const int logouts = self->_logouts;
    std::string text;
    if (!KOTRIL_GameData::OFFLINE) {
        const std::optional<std::string> id = KOTRIL_HallRequest::PlayerId();
        if (!id) {
            Log::Warning("hall: no player logged on, the own avatar is not asked for");
            co_return;
        }
        auto reply = std::make_shared<RequestReply>();
        const float started = Time::time;
        RequestForm form;
        form.emplace_back("user_id", *id);
        co_await KOTRIL_HallRequest::Post(KOTRIL_Urls::kGetAvatar, form, reply);
        if (Stale(self, logouts)) co_return;
        KOTRIL_Request::LogQueryTime(started);
        if (reply->error) {
            DebugConsole::LogError(*reply->error);
            // Reported as a logon error, so the handler subscribed to OnLoginError takes over and
            // no later step of the chain runs.
            KOTRIL_ServerCallback::CallLoginError(*reply->error);
            co_return;
        }
        text = reply->text;
    } else {
        // Gives up one frame, so offline too the rest runs after the caller has finished its own
        // steps.
        co_await EndOfFrame();
        if (Stale(self, logouts)) co_return;
        text = KOTRIL_OwnAvatar::OfflineReply();
    }
    Log::Reply(text);
    KOTRIL_ServerProtocol::AVATAR* avatar = KOTRIL_OwnAvatar::PlayerAvatar();
    // Without a readable avatar the chain stops here: no daily dialog, no deck request, no
    // figures.
    if (!avatar || !KOTRIL_OwnAvatar::ReadReply(text, *avatar)) {
        self->ShowMessageBox(20014, 20035, 0);
        co_return;
    }
    if (!KOTRIL_ITALIAN::IsItalian() && !_daily) {
        // Static, and set before the wait, so neither a second run of this routine nor a new hall
        // opens the dialog again.
        _daily = true;
        co_await __dailyAction(self);
        if (Stale(self, logouts)) co_return;
    }
    if (self->_blackCardCounter) self->_blackCardCounter->GetGameObject()->SetActive(true);
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance();
    if (game && game->Player() && server)
        server->Deck_Load(std::to_string(game->Player()->GetID()));
    else
        Log::Error("hall: no server access to load the deck");
    // Comes after the deck request but does not wait for the deck; that answer arrives on its own
    // in HandleServer_OnLoadedDeck.
    co_await CreateAvatars(self);
    if (Stale(self, logouts)) co_return;
    KOTRIL_ServerCallback::CallAvatarUpdated();
}

// Ends only when the dialog is gone or inactive, which holds __getAvatar back until the player is
// done with it. A missing template ends it at once and gives the hall back.
Routine C::__dailyAction(Ref<C> self) {
    if (!self) co_return;
    const int logouts = self->_logouts;
    // The box in the way may be the logout's: the dialog is then for nobody.
    while (self && self->_messageBox) co_await EndOfFrame();
    if (Stale(self, logouts)) co_return;
    self->Disable();
    GameObject* g = Instantiate(self->_dailyTemplate, self->GetGameObject());
    if (!g) {
        Log::Error("hall: no daily dialog template");
        self->StartRoutine(__enableWithDelay(self));
        co_return;
    }
    g->SetActive(true);
    self->_dailyObject = Ref<GameObject>(g);
    // A local reference, so the wait follows this very dialog even if the hall's member is changed
    // meanwhile.
    Ref<GameObject> dialog(g);
    while (self && dialog && dialog->ActiveSelf()) co_await EndOfFrame();
    if (!self) co_return;
    self->StartRoutine(__enableWithDelay(self));
}

void C::HandleServer_OnLoadedDeck(std::string) {
    // A full counter: the figure build presents the prize, whose end comes back here.
    if (_blackCardCounter && _blackCardCounter->IsFull()) return;
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    if (game && game->Player() && game->Player()->TheAreIncompatibleCard() && !_thereAreIncompatibleCard) {
        // Static and set before the box is shown, so the warning comes once per run of the
        // program. Later decks go straight to the handler below, as a deck without such cards
        // does.
        _thereAreIncompatibleCard = true;
        ShowMessageBox(Util_Texts::getText(20014), Util_Texts::getText(20019), 5,
                       &C::HandleMessageBox_TheAreIncompatibleCard);
        // Remembers which box is the warning, so that the handler can tell it from another box in
        // the same slot.
        _incompatibleBox = _messageBox;
        return;
    }
    HandleMessageBox_TheAreIncompatibleCard();
}

// Serves both as the warning's OK handler and as the plain next step when no warning was due.
// Either way it ends by starting the challenge check.
void C::HandleMessageBox_TheAreIncompatibleCard() {
    // Only its own box: another one in the slot (an error from the logon) is the player's to close.
    KOTRIL_FormMessageBox* box = _messageBox.Get();
    if (box && box == _incompatibleBox.Get()) {
        box->OnOK.Remove(this, &C::HandleMessageBox_TheAreIncompatibleCard);
        Object::Destroy(box->GetGameObject());
        _messageBox = {};
    }
    _incompatibleBox = {};
    StartRoutine(WaitCheckIsActive(Ref<C>(this)));
}

Routine C::WaitCheckIsActive(Ref<C> self) {
    if (!self || !self->_newChallengeController) co_return;
    Ref<GameObject> checker = self->_newChallengeController;
    // Being set active is not enough while a parent is still inactive, so the loop waits for the
    // whole hierarchy before Check is called.
    checker->SetActive(true);
    while (self && checker && !checker->ActiveInHierarchy()) co_await EndOfFrame();
    if (!self || !checker) co_return;
    if (auto* check = checker->GetComponent<KOTRIL_CheckNewChallenge>()) check->Check();
}

// Started at an online logon, independently of the avatar chain. A good reply is only logged,
// while a failure is shown to the player in a message box.
Routine C::__updateRank(Ref<C> self) {
    if (!self) co_return;
    const int logouts = self->_logouts;
    const std::optional<std::string> id = KOTRIL_HallRequest::PlayerId();
    if (!id) {
        Log::Warning("hall: no player logged on, no rank update");
        co_return;
    }
    auto reply = std::make_shared<RequestReply>();
    RequestForm form;
    form.emplace_back("user_id", *id);
    co_await KOTRIL_HallRequest::Post(KOTRIL_Urls::kRankUpdate, form, reply);
    if (Stale(self, logouts)) co_return;
    if (reply->error) {
        DebugConsole::LogError(*reply->error);
        self->ShowMessageBox(Util_Texts::getText(KOTRIL_FormMessageBox::kTextError), *reply->error, 0);
        co_return;
    }
    Log::Reply(reply->text);
}

void C::HandleServer_OnCreatedNewDeck(std::string) {
    _state = State::kWaitAction;
    StartRoutine(__enableWithDelay(Ref<C>(this)));
}

// Bound in Subscribe like the other server events. The hall needs no action here, as __getAvatar
// raises the event after building the figures.
void C::HandleServer_OnAvatarUpdated() {}
