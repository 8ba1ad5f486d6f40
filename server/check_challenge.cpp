/*
 * Asks the server whether a challenge or combat waits for the player and turns the reply into one
 * of four answers. Check starts a routine that hands a callback to Ask; Ask posts the question,
 * passes the text through Read and calls the callback with the result. A transport error goes to
 * the server callback instead, and the answer callback is then not called.
 */
#include "server/check_challenge.h"

#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/formats/xml.h"
#include "server/request.h"
#include "server/server_callback.h"

bool KOTRIL_ChallengeAlert::PlayerLoggedOn() {
    const KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    return game && game->Player() && game->Player()->GetID() >= 0;
}

bool KOTRIL_ChallengeAlert::PlayerWithDeckLoggedOn() {
    return PlayerLoggedOn() && KOTRIL_GameData::Instance()->Player()->Deck().Count() > 0;
}

HttpTransfer KOTRIL_ChallengeAlert::Post(int playerId) {
    return KOTRIL_Request::Post(KOTRIL_Urls::kMatchAlert, {{"user_id", std::to_string(playerId)},
                                                           {"version", KOTRIL_Request::VersionText()}});
}

// A missing element or a missing value counts as "0", so a result holding just a challenge with
// value "2" gives kWaited, and one holding neither element gives kNotWaited.
KOTRIL_ChallengeAlert::Answer KOTRIL_ChallengeAlert::Read(const std::string& reply) {
    auto doc = XmlDocument::Parse(reply);
    if (!doc) {
        Log::Error("Error in xml: " + Log::Excerpt(reply));
        return Answer::kNotXml;
    }
    const pugi::xml_node root = doc->Root();
    if (std::string_view(root.name()) != "result") return Answer::kNoResult;
    const auto waiting = [&root](const char* element) {
        const pugi::xml_node node = root.child(element);
        return node && XmlAttr::Text(node, "value").value_or("0") != "0";
    };
    return waiting("challenge") || waiting("combat") ? Answer::kWaited : Answer::kNotWaited;
}

void KOTRIL_CheckChallenge::Awake() {
    // InvokeRepeating in Start finds the method by this name, so both strings must stay the same.
    RegisterMessage("Check", [this] { Check(); });
}

void KOTRIL_CheckChallenge::Start() {
    InvokeRepeating("Check", 5, 5);
}

void KOTRIL_CheckChallenge::OnDisable() {
    CancelInvoke();
}

void KOTRIL_CheckChallenge::Check() {
    if (KOTRIL_GameData::OFFLINE) return;
    StartRoutine(__check(this));
}

Routine KOTRIL_ChallengeAlert::Ask(std::function<void(Answer)> answered) {
    if (!PlayerWithDeckLoggedOn()) co_return;
    co_await EndOfFrame();
    // The player may have logged off or lost the deck during the wait, and the next lines
    // dereference the player.
    if (!PlayerWithDeckLoggedOn()) co_return;
    const float started = Time::time;
    HttpTransfer transfer = Post(KOTRIL_GameData::Instance()->Player()->GetID());
    Log::Info("*** WWW:__check");
    co_await *transfer;
    KOTRIL_Request::LogQueryTime(started);
    if (!transfer->Error().empty()) {
        DebugConsole::LogError(transfer->Error());
        KOTRIL_ServerCallback::CallAlertError(transfer->Error());
        co_return;
    }
    Log::Reply(transfer->Text());
    answered(Read(transfer->Text()));
}

Routine KOTRIL_CheckChallenge::__check(Ref<KOTRIL_CheckChallenge> self) {
    return KOTRIL_ChallengeAlert::Ask([self](KOTRIL_ChallengeAlert::Answer answer) {
        // The component may be gone when the reply arrives. kNotXml and kNoResult fire neither
        // list.
        if (!self) return;
        if (answer == KOTRIL_ChallengeAlert::Answer::kWaited)
            self->_onNewChallenge.Invoke();
        else if (answer == KOTRIL_ChallengeAlert::Answer::kNotWaited)
            self->_onNoChallenge.Invoke();
    });
}
