#pragma once
// The pieces every hall list routine is made of (challenges, players, favourites, search, leaderboard):
// the busy flag they share, the request and its failure path, the rows and the list's end. The forms
// differ; each piece asks of its form only what it uses.
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/model/game_data.h"
#include "core/model/player.h"
#include "hall/filter_button_challenge_avatar.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "server/hall_request.h"
#include "server/server_callback.h"

namespace HallListRoutine {

using C = KOTRIL_MainMenuController;

inline int PlayerId() {
    const KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    return game && game->Player() ? game->Player()->GetID() : -1;
}

// Rows hang one under the other: the first one takes the whole list with it.
template <class Form>
void ClearList(Form* form) {
    if (!form) return;
    if (GameObject* first = form->FirstRow()) Object::Destroy(first);
}

// Posts a list request; the reply text stays empty when it was not sent or failed (logged, and told to
// the hub).
inline Routine PostList(std::string url, std::optional<RequestForm> fields,
                        std::shared_ptr<std::string> text) {
    if (!fields) {
        Log::Info("hall: no player logged on, list not asked: " + url);
        co_return;
    }
    auto reply = std::make_shared<RequestReply>();
    co_await KOTRIL_HallRequest::Post(url, *fields, reply);
    if (reply->error) {
        // Offline nothing went out: the helper has said so, and there is no failure to report.
        if (*reply->error == KOTRIL_HallRequest::kOfflineError) co_return;
        Log::Error(*reply->error);
        KOTRIL_ServerCallback::CallCreateMatchError(*reply->error);
        co_return;
    }
    Log::Reply(reply->text);
    *text = reply->text;
}

// Waits at the end of each frame until no other hall list holds the flag, then takes it.
inline Routine TakeBusy(Ref<C> self) {
    co_await EndOfFrame();
    while (self && self->_busy) co_await EndOfFrame();
    if (self) self->_busy = true;
}

// Ends a list: the content measured, the wait label gone, the flag free, the controls back.
template <class Form>
Routine EndList(Ref<C> self, Ref<Form> form, bool controlsAtOnce) {
    if (Form* f = form.Get()) {
        f->UpdateContent();
        f->HideAttendere();
    }
    if (self) self->_busy = false;
    if (!controlsAtOnce) co_await NextFrame();
    if (Form* f = form.Get()) f->EnableButtons();
}

// A row made from `t` under the form's content, given its record and hung in the list; null (logged)
// when the template has no row of kind R.
template <class R, class Form, class Data>
R* AddRow(const Template& t, Form* form, const Data& data) {
    GameObject* g = Instantiate(t, form->_content.Get());
    R* row = g ? g->GetComponent<R>() : nullptr;
    if (!row) {
        Log::Warning("hall: a list row template is missing");
        if (g) Object::Destroy(g);
        return nullptr;
    }
    row->Data(data);
    form->AddElement(g);
    return row;
}

// What a player list does with the player's own record.
enum class OwnRow { kSkip, kNoChallenge };

// Player rows for the records, most challenge wins first. The player's own record is left out, or shown
// without its challenge control: nobody challenges themselves.
template <class Form>
void AddPlayerRows(const Template& t, Form* form,
                   std::vector<std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>> avatars, OwnRow own) {
    std::stable_sort(avatars.begin(), avatars.end(), [](const auto& a, const auto& b) {
        return (a ? a->_challenge_win : 0) > (b ? b->_challenge_win : 0);
    });
    const int me = PlayerId();
    try {
        for (const auto& avatar : avatars) {
            if (!avatar) continue;
            const bool mine = avatar->_id == me;
            if (mine && own == OwnRow::kSkip) continue;
            GameObject* g = Instantiate(t, form->_content.Get());
            auto* row = g ? g->GetComponent<KOTRIL_FilterButtonChallengeAvatar>() : nullptr;
            if (!row) {
                if (g) Object::Destroy(g);
                throw std::runtime_error("no player row template");
            }
            row->Data(*avatar);
            if (mine) HallRows::ShowDisabled(g);
            form->AddElement(g);
        }
    } catch (const std::exception& e) {
        Log::Warning(std::string("hall: player list cut short: ") + e.what());
    }
}

}  // namespace HallListRoutine
