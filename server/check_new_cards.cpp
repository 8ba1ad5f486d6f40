/*
 * Hides the badge at start, asks the server once for new cards and shows the badge when the reply
 * names one. Start launches the request routine, which passes a usable reply to ReadReply. On a
 * failed or unreadable reply the badge simply stays hidden.
 */
#include "server/check_new_cards.h"

#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/formats/xml.h"
#include "platform/render/drawable.h"
#include "server/check_challenge.h"
#include "server/model/server_protocol.h"
#include "server/request.h"

void KOTRIL_CheckNewCards::Start() {
    // Offline the badge stays hidden too: there is nothing to ask.
    _renderer = GetComponent<Drawable>();
    // Hidden before the early returns, so the badge is off whichever of them is taken.
    if (_renderer) _renderer->rendererEnabled = false;
    if (KOTRIL_GameData::OFFLINE) return;
    if (!KOTRIL_ChallengeAlert::PlayerLoggedOn()) return;
    StartRoutine(__getNewCards(this, KOTRIL_GameData::Instance()->Player()->GetID()));
}

Routine KOTRIL_CheckNewCards::__getNewCards(Ref<KOTRIL_CheckNewCards> self, int playerId) {
    HttpTransfer transfer =
        KOTRIL_Request::Post(KOTRIL_Urls::kGetNewCards, {{"user_id", std::to_string(playerId)}});
    co_await *transfer;
    // The object can be destroyed while the transfer runs, and ReadReply needs it.
    if (!self) co_return;
    if (!transfer->Error().empty() || transfer->Text().empty()) {
        DebugConsole::LogError(transfer->Error());
        co_return;
    }
    self->ReadReply(transfer->Text());
}

void KOTRIL_CheckNewCards::ReadReply(const std::string& reply) {
    Log::Info("__getNewCards:" + Log::Excerpt(reply));
    auto doc = XmlDocument::Parse(reply);
    if (!doc) {
        Log::Error("Error in xml: " + Log::Excerpt(reply));
        return;
    }
    const pugi::xml_node root = doc->Root();
    if (std::string_view(root.name()) != "result") return;
    if (root.child("message")) Log::Info(XmlInnerText(root));
    if (const pugi::xml_node error = root.child("error")) {
        // An error is logged when its id is a negative number; it does not stop the card check
        // below.
        const auto id = XmlAttr::Int(error, "id");
        if (id.Ok() && id.value < 0) Log::Error(KOTRIL_ServerProtocol::ReturnStringError(id.value));
    }
    // One card_id element is enough; its content is not read.
    if (root.child("card_id") && _renderer) _renderer->rendererEnabled = true;
}
