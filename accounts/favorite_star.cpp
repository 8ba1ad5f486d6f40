/*
 * Shows whether a player is a favourite and changes that, through the server or, offline, through
 * a string in PlayerPrefs. SetAvatar starts the status check; the add and the removal run as
 * routines of their own. Online, each routine sends its form through Ask, has Look turn the reply
 * into an optional look, and passes that to Light; when no look comes back, the star stays as it
 * is. A removal normally goes through a question box first, with static events raised around it so
 * that listeners can react.
 */
#include "accounts/favorite_star.h"

#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/formats/number.h"
#include "platform/formats/xml.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/touch_item.h"
#include "server/hall_request.h"
#include "server/model/server_protocol.h"
#include "server/request.h"
#include "server/server_callback.h"

using Star = KOTRIL_FavoriteStar;

namespace {

constexpr int kQuestionText = 23;

// The text after each "#", up to the next "#" or the end; what comes before the first "#" is `head`.
std::vector<std::string> Entries(const std::string& list, std::string* head = nullptr) {
    std::vector<std::string> out;
    std::size_t at = list.find('#');
    // Without any "#" the position is npos and the whole list becomes the head. "x#12#40" gives
    // head "x" and the entries "12" and "40".
    if (head) *head = list.substr(0, at);
    while (at != std::string::npos) {
        const std::size_t next = list.find('#', at + 1);
        out.push_back(list.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
        at = next;
    }
    return out;
}

// The player's id as the add and the removal send it (-1 without a player).
std::string OwnId() {
    return KOTRIL_HallRequest::PlayerId().value_or("-1");
}

// One request of the star. Transport errors and a time-out are logged and told to the hub; the reply text
// is left empty then.
Routine Ask(std::string url, RequestForm form, float timeout,
            std::shared_ptr<std::optional<std::string>> text) {
    co_await EndOfFrame();
    HttpTransfer transfer = KOTRIL_Request::Post(url, form);
    if (timeout > 0) {
        // Time is counted in frames' deltaTime, and only more than the limit counts as late: with
        // a limit of 2 and frames of 0.5 s, the fourth frame reaches 2.0 and still waits, the
        // fifth gives up at 2.5. A transfer that finishes in that last frame is still accepted.
        for (float waited = 0; !transfer->IsDone();) {
            co_await NextFrame();
            waited += Time::deltaTime;
            if (waited > timeout && !transfer->IsDone()) {
                Log::Warning("*** timeout: " + url);
                DebugConsole::LogError(transfer->Error());
                KOTRIL_ServerCallback::CallRegisterError(transfer->Error());
                co_return;
            }
        }
    } else {
        // A timeout of 0 means this routine sets no limit of its own and waits until the transfer
        // ends.
        co_await *transfer;
    }
    const RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        KOTRIL_ServerCallback::CallRegisterError(*reply.error);
        co_return;
    }
    Log::Info(reply.text);
    *text = reply.text;
}

// The look a reply asks for: for an add or a removal `wanted`, for a status whether `players` counts
// anyone. None when the server refused (its text is logged) or the reply does not read: the look stays.
std::optional<bool> Look(const std::string& url, const std::string& text, std::optional<bool> wanted) {
    try {
        const auto doc = XmlDocument::Parse(text);
        // The name is made a std::string so that the text is compared, not two pointers.
        if (!doc || std::string(doc->Root().name()) != "result") {
            Log::Warning("*** ERRORE query " + url);
            return std::nullopt;
        }
        const pugi::xml_node result = doc->Root();
        if (pugi::xml_node message = result.child("message")) Log::Info(message.child_value());
        if (pugi::xml_node error = result.child("error")) {
            const Parsed<int> id = XmlAttr::Int(error, "id");
            // Only a readable negative id is a refusal; an error node with id 0 or above lets the
            // reply count as a success.
            if (id.Ok() && id.value < 0) {
                Log::Warning(KOTRIL_ServerProtocol::ReturnStringError(id.value));
                return std::nullopt;
            }
        }
        // This asks whether a value was given, not whether it is true: a removal passes false and
        // must return here too. It comes after the error check, so a refused add never lights the
        // star.
        if (wanted) return wanted;
        const pugi::xml_node players = result.child("players");
        const Parsed<int> count = players ? XmlAttr::Int(players, "count") : Parsed<int>{};
        return count.Ok() && count.value > 0;
    } catch (const std::exception& e) {
        Log::Warning(e.what());
        return std::nullopt;
    }
}

}  // namespace

std::string Star::OfflineAdd(const std::string& list, int id) {
    // A second press of the unlit star, or two adds in flight, must not store the player twice.
    for (const std::string& e : Entries(list)) {
        // Entries are compared as numbers, and one that does not read as a number is passed over
        // but kept in the list.
        const Parsed<int> entry = Number::ParseInt(e);
        if (entry.Ok() && entry.value == id) return list;
    }
    // Each entry brings its own "#" in front, so an empty list becomes "#40" and "#12" becomes
    // "#12#40".
    return list + "#" + std::to_string(id);
}

std::string Star::OfflineRemove(const std::string& list, int id) {
    std::string head;
    const std::vector<std::string> entries = Entries(list, &head);
    const std::string whole = std::to_string(id);
    // The list is rebuilt from the head and the entries that differ. Taking 4 out of "#4#40#4"
    // leaves "#40": whole entries are compared, so 40 is not touched, and duplicates go together.
    std::string out = head;
    for (const std::string& e : entries)
        if (e != whole) out += "#" + e;
    return out;
}

bool Star::OfflineHas(const std::string& list, int id) {
    const std::vector<std::string> entries = Entries(list);
    // The limit counts places in the list, so an entry that does not read as a number still uses
    // up one of them.
    const std::size_t n = std::min<std::size_t>(entries.size(), kOfflineEntries);
    for (std::size_t i = 0; i < n; ++i) {
        const Parsed<int> entry = Number::ParseInt(entries[i]);
        if (entry.Ok() && entry.value == id) return true;
    }
    return false;
}

void Star::Start() {
    // A look already read (a profile that gave the star its player in the frame it was made) stays.
    if (!_lookKnown) Light(false);
}

void Star::SetAvatar(int id) {
    _idAvatar = id;
    // Offline the stored list answers at once; online only a logged-on player can ask.
    if (KOTRIL_GameData::OFFLINE || KOTRIL_HallRequest::PlayerId())
        StartRoutine(__getStatus(Ref<Star>(this), id));
}

bool Star::IsLit() const {
    // The look is read from the object's own active flag, so there is no second copy to keep in
    // step. Without a lit star object the answer is false.
    return _starOn && _starOn->ActiveSelf();
}

void Star::Light(bool lit) {
    // Tells Start that a look has been set, so that it does not put the star out again.
    _lookKnown = true;
    if (_starOn) _starOn->SetActive(lit);
    if (_starOff) _starOff->SetActive(!lit);
}

void Star::SetRemoveControl(bool enabled) {
    // Only the lit star's control is switched; the unlit star's stays as it is.
    if (TouchItem* item = _starOn ? _starOn->GetComponent<TouchItem>() : nullptr) item->SetEnabled(enabled);
}

void Star::AddToFavourite() {
    StartRoutine(__addToFavorite(Ref<Star>(this), _idAvatar));
}

void Star::RemoveFromFavourite() {
    // Raised before the box is made. Every path from here has to end in OnFavoriteAfterDelete,
    // either below when the box fails or in CloseQuestion, or the listeners would wait for an
    // answer that never comes.
    OnFavoriteBeforeDelete.Raise();
    GameObject* g = Instantiate(_questionTemplate);
    KOTRIL_FormMessageBox* box = g ? g->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    if (!box) {
        // Without the question the removal would hang half-way: the listeners get their controls back.
        Log::Error("favourites: no question box template");
        if (g) Object::Destroy(g);
        OnFavoriteAfterDelete.Raise();
        return;
    }
    _question = Ref<KOTRIL_FormMessageBox>(box);
    box->OnNO.Add(this, &Star::HandleOnNO);
    box->OnOK.Add(this, &Star::HandleOnOK);
    box->setCaption("");
    box->setText(Util_Texts::getText(kQuestionText));
    box->DisableBackground();
    box->DisableAvatar();
    g->SetActive(true);
    // The lit star takes no presses while the question is open, so a second press cannot open
    // another box over it. CloseQuestion turns the control on again.
    SetRemoveControl(false);
}

void Star::CloseQuestion() {
    // If the box is already gone there is nothing to detach or destroy, but the control and the
    // listeners are still released below.
    if (KOTRIL_FormMessageBox* box = _question.Get()) {
        box->OnNO.Remove(this, &Star::HandleOnNO);
        box->OnOK.Remove(this, &Star::HandleOnOK);
        Object::Destroy(box->GetGameObject());
    }
    _question = {};
    SetRemoveControl(true);
    OnFavoriteAfterDelete.Raise();
}

void Star::HandleOnOK() {
    // The question is closed first, so listeners get OnFavoriteAfterDelete when the player
    // answers, not when the server has replied.
    CloseQuestion();
    StartRoutine(__deleteToFavorite(Ref<Star>(this), _idAvatar));
}

void Star::HandleOnNO() {
    CloseQuestion();
}

// Goes straight to the removal: OnFavoriteBeforeDelete is not raised, only the closing event.
void Star::RemoveFromFavouriteWithOutAlert() {
    SetRemoveControl(true);
    OnFavoriteAfterDelete.Raise();
    StartRoutine(__deleteToFavorite(Ref<Star>(this), _idAvatar));
}

Routine Star::__addToFavorite(Ref<Star> self, int avatarID) {
    if (KOTRIL_GameData::OFFLINE) {
        PlayerPrefs::SetString(kOfflineKey, OfflineAdd(PlayerPrefs::GetString(kOfflineKey, ""), avatarID));
        PlayerPrefs::Save();
        // The stored list is changed even if the star is gone; only the look needs the object.
        if (self) self->Light(true);
        co_return;
    }
    // Ask is a routine and returns no text, so the reply comes back through this shared cell,
    // which stays alive as long as either routine holds it.
    auto text = std::make_shared<std::optional<std::string>>();
    const std::string& url = KOTRIL_Urls::kAvatarFavoriteSET;
    RequestForm form{{"user_id", OwnId()},
                     {"id_favourite", std::to_string(avatarID)},
                     {"version", KOTRIL_HallRequest::Version()}};
    co_await Ask(url, form, 0, text);
    // The star may have been destroyed during the wait, so `self` is tested again before use. An
    // empty cell means that Ask failed and has already reported it.
    if (!self || !*text) co_return;
    if (const std::optional<bool> lit = Look(url, **text, true)) self->Light(*lit);
}

Routine Star::__deleteToFavorite(Ref<Star> self, int avatarID) {
    if (KOTRIL_GameData::OFFLINE) {
        // With no list stored there is nothing to remove, and the check avoids creating an empty
        // entry.
        if (PlayerPrefs::HasKey(kOfflineKey)) {
            PlayerPrefs::SetString(kOfflineKey,
                                   OfflineRemove(PlayerPrefs::GetString(kOfflineKey, ""), avatarID));
            PlayerPrefs::Save();
        }
        if (self) self->Light(false);
        co_return;
    }
    auto text = std::make_shared<std::optional<std::string>>();
    const std::string& url = KOTRIL_Urls::kAvatarFavoriteDELETE;
    RequestForm form{{"user_id", OwnId()}, {"id_favourite", std::to_string(avatarID)}};
    co_await Ask(url, form, 0, text);
    if (!self || !*text) co_return;
    // The condition tests that a look came back; its value here is false, which puts the star out.
    if (const std::optional<bool> lit = Look(url, **text, false)) self->Light(*lit);
}

Routine Star::__getStatus(Ref<Star> self, int avatarID) {
    if (KOTRIL_GameData::OFFLINE) {
        const bool lit = OfflineHas(PlayerPrefs::GetString(kOfflineKey, ""), avatarID);
        if (self) self->Light(lit);
        co_return;
    }
    const std::optional<std::string> id = KOTRIL_HallRequest::PlayerId();
    // The add and the removal fall back to "-1" without a player, but a status request is not sent
    // at all.
    if (!id) co_return;
    auto text = std::make_shared<std::optional<std::string>>();
    const std::string& url = KOTRIL_Urls::kAvatarFavoriteGETbyID;
    RequestForm form{{"user_id", *id},
                     {"avatar_id", std::to_string(avatarID)},
                     {"version", KOTRIL_HallRequest::Version()}};
    // Unlike the add and the removal, the status check has a time limit; when it runs out the look
    // is left unchanged.
    co_await Ask(url, form, kStatusTimeout, text);
    if (!self || !*text) co_return;
    if (const std::optional<bool> lit = Look(url, **text, std::nullopt)) self->Light(*lit);
}
