// The hall's settings panel and credits, its news window and its notice poller.
#include <memory>

#include "core/music_manager.h"
#include "foundation/audio_manager.h"
#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "hall/main_menu_controller.h"
#include "hall/main_menu_credits.h"
#include "hall/main_menu_more.h"
#include "hall/news.h"
#include "hall/notice.h"
#include "hall/notifica.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "server/hall_request.h"
#include "server/server_ping_www.h"

using C = KOTRIL_MainMenuController;

// Opens and closes the settings panel, the credits and the news window over the hall, and polls
// for notices. Opening a window disables the hall, and the window's closing event leads to the
// code that gives it back. The settings panel ends either in its exit handler or in the credits,
// which return through HandleCredits_OnFinished. The news and the notices run as routines that may
// outlive the hall, so they test their reference to it after waiting and before using it again.
void C::HandleButtons_OnButtonMore() {
    if (_settings) return;
    GameObject* g = Instantiate(_moreTemplate, GetGameObject());
    KOTRIL_MainMenuMore* panel = g ? g->GetComponent<KOTRIL_MainMenuMore>() : nullptr;
    if (!panel) {
        Log::Error("hall: no settings template");
        if (g) Object::Destroy(g);
        return;
    }
    // Kept only once the component is known to be there. The set reference is what makes a second
    // press of the button return at once.
    _settings = Ref<GameObject>(g);
    g->SetActive(true);
    panel->OnMainMenuMoreExit.Add(this, &C::HandleMainMenuMore_OnMainMenuExit);
    panel->OnMainMenuMoreCredits.Add(this, &C::HandleMainMenuMore_OnMainMenuMoreCredits);
    Disable();
}

// Takes the handlers off before the object is destroyed and then clears the reference, which lets
// the panel be opened again. With no panel open it does nothing, so both settings handlers can end
// with it.
void C::UnsubscribeSettings() {
    KOTRIL_MainMenuMore* panel = _settings ? _settings->GetComponent<KOTRIL_MainMenuMore>() : nullptr;
    if (panel) {
        panel->OnMainMenuMoreExit.Remove(this, &C::HandleMainMenuMore_OnMainMenuExit);
        panel->OnMainMenuMoreCredits.Remove(this, &C::HandleMainMenuMore_OnMainMenuMoreCredits);
    }
    if (_settings) Object::Destroy(_settings.Get());
    _settings = {};
}

// Undoes the Disable of the opening: the bar and the bottom buttons come back first, then the
// panel goes.
void C::HandleMainMenuMore_OnMainMenuExit() {
    SetBarEnabled(true);
    if (_bottomButtons) _bottomButtons->SetActive(true);
    UnsubscribeSettings();
}

void C::HandleMainMenuMore_OnMainMenuMoreCredits() {
    Disable();
    Util_AudioManager::VolumeMusic(KOTRIL_MusicManager::kVolumeCredits);
    GameObject* g = Instantiate(_creditsTemplate, GetGameObject());
    if (KOTRIL_MainMenuCredits* roll = g ? g->GetComponent<KOTRIL_MainMenuCredits>() : nullptr) {
        // Set only when the roll exists. The test at the end of this method reads the reference to
        // tell whether OnFinished can ever come.
        _credits = Ref<GameObject>(g);
        g->SetActive(true);
        roll->OnFinished.Add(this, &C::HandleCredits_OnFinished);
    } else {
        Log::Error("hall: no credits template");
    }
    // The settings panel goes whether or not the credits opened, so the hall is never given back
    // with the panel still over it.
    UnsubscribeSettings();
    // Without a roll nothing would end the credits: the hall comes back at once.
    if (!_credits) HandleCredits_OnFinished();
}

// Runs at the end of the roll and also straight from the credits handler when no roll could be
// made. DropCredits copes with both, as it returns at once when there is nothing to drop.
void C::HandleCredits_OnFinished() {
    KOTRIL_MusicManager::Hall();
    DropCredits();
    SetBarEnabled(true);
    if (_bottomButtons) _bottomButtons->SetActive(true);
    Util_AudioManager::VolumeMusic(KOTRIL_MusicManager::kVolumeHall);
}

// Can be called at any time. It removes the handler before destroying the roll, so a roll that is
// cut short does not report its end to the hall, and it sets the hall's volume itself because
// HandleCredits_OnFinished may not follow.
void C::DropCredits() {
    if (!_credits) return;
    if (auto* roll = _credits->GetComponent<KOTRIL_MainMenuCredits>())
        roll->OnFinished.Remove(this, &C::HandleCredits_OnFinished);
    Object::Destroy(_credits.Get());
    _credits = {};
    Util_AudioManager::VolumeMusic(KOTRIL_MusicManager::kVolumeHall);
}

void C::HandleButtons_OnButtonNotice() {
    if (_tutorial) return;
    // Hidden while the window is open, so the button cannot start a second news routine. __News
    // shows it again at its end.
    if (_buttonNotice) _buttonNotice->SetActive(false);
    Disable();
    StartRoutine(__News(Ref<C>(this)));
}

namespace {
// The hall's listener of the window's close event, removed however the routine ends.
struct NewsCloseListener {
    NewsCloseListener(C* hall, std::shared_ptr<bool> closed) : _hall(hall) {
        // The pair of hall and listener is the key under which the handler is removed later. The
        // closure holds its own share of the flag, so the flag does not depend on the routine's
        // frame.
        KOTRIL_News::OnClose.Add(hall, this, [closed] { *closed = true; });
    }
    ~NewsCloseListener() { KOTRIL_News::OnClose.Remove(_hall, this); }
    NewsCloseListener(const NewsCloseListener&) = delete;
    NewsCloseListener& operator=(const NewsCloseListener&) = delete;
    const C* _hall;
};
}  // namespace

Routine C::__News(Ref<C> self) {
    GameObject* g = Instantiate(self->_newsTemplate, self->GetGameObject());
    // Closed by its own control; a window taken away with the panels when the connection went leaves the
    // hall to that road.
    bool closedByPlayer = true;
    // A missing window leaves closedByPlayer true, so the hall is enabled again below instead of
    // staying disabled.
    if (!g || !g->GetComponent<KOTRIL_News>()) {
        Log::Error("hall: no news template");
        if (g) Object::Destroy(g);
    } else {
        Ref<GameObject> window(g);
        g->SetActive(true);
        if (KOTRIL_Notifica* mark =
                self->_newsObject ? self->_newsObject->GetComponent<KOTRIL_Notifica>() : nullptr)
            mark->Save();
        auto closed = std::make_shared<bool>(false);
        NewsCloseListener listener(self.Get(), closed);
        while (!*closed && window) co_await EndOfFrame();
        // The hall may have gone during the wait. The listener is still removed on this way out,
        // by its destructor, which uses the stored hall pointer only as a key.
        if (!self) co_return;
        closedByPlayer = *closed;
        if (window) Object::Destroy(window.Get());
    }
    // When the window was taken away from outside, the flag is still false: state and controls are
    // left alone, and only the notice button returns.
    if (closedByPlayer) {
        self->_state = State::kWaitAction;
        self->StartRoutine(__enableWithDelay(self));
    }
    // The news can be read again in the same visit.
    if (self->_buttonNotice) self->_buttonNotice->SetActive(true);
}

// Runs for as long as the hall lives. A round waits for the connection, then 7 seconds, asks for
// notices unless one is showing, and waits until the banner is hidden before the next round
// starts.
Routine C::__notice(Ref<C> self) {
    while (self) {
        while (!KOTRIL_ServerPingWWW::IsConnect()) co_await EndOfFrame();
        co_await WaitForSeconds(7);
        if (!self) co_return;
        KOTRIL_Notice* notice = self->_notice.Get();
        if (!(notice && notice->IsShowed())) {
            Log::Info("*** WWW:__notice");
            auto reply = std::make_shared<RequestReply>();
            RequestForm form;
            form.emplace_back("count", "10");
            co_await KOTRIL_HallRequest::Post(KOTRIL_Urls::kNotice, form, reply);
            if (!self) co_return;
            if (reply->error) {
                DebugConsole::LogError(*reply->error);
            } else if (KOTRIL_Notice* banner = self->_notice.Get(); banner && !reply->text.empty()) {
                // The banner is fetched anew after the request, because it may have gone
                // meanwhile. An empty reply, or one that yields no text, leaves the banner as it
                // was.
                const std::string text = KOTRIL_Notice::ReadNotices(reply->text);
                if (!text.empty()) banner->Text(text);
            }
        }
        while (self && self->_notice && self->_notice->IsShowed()) co_await NextFrame();
    }
}
