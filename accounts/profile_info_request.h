#pragma once
// The request both opponent profiles make for a player's look and results ("get_user_info.php"), and the
// reading of its reply. The server profile answers offline from the built-in hall list and names computer
// players by their text; the dungeon profile's copy has neither.
#include <memory>
#include <string>

#include "accounts/avatar_character_setup.h"
#include "accounts/profile_look.h"
#include "core/game_data.h"
#include "core/player.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"
#include "platform/formats/number.h"
#include "platform/formats/xml.h"
#include "platform/toolkit/sprite.h"
#include "server/request.h"
#include "server/server_protocol.h"
#include "server/urls.h"

namespace ProfileInfo {

struct Options {
    bool hallListOffline = true;  // offline, answer from "Xmls/hall" instead of posting
    bool botNameFromTexts = true; // a computer player's name is the number of its text
    bool logAtSend = false;       // log the request when the form goes, not when the routine starts
};

// "Xmls/hall" with every player but one taken out.
std::string HallListFor(int idPlayer);

// Shows the record of a readable reply on the profile's labels and figure.
template <class Profile>
void ShowRecord(Profile& p, pugi::xml_node record, bool fromHallList, const Options& options) {
    const KOTRIL_ProfileLook look =
        fromHallList ? KOTRIL_ProfileLook::FromHallPlayer(record) : KOTRIL_ProfileLook::FromAvatar(record);
    if (!p._data) p._data = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    if (look.bot) p._data->_isBot = *look.bot;
    if (look.version) p._data->_version = *look.version;
    if (p._avatar) look.Draw(*p._avatar);
    auto* game = KOTRIL_GameData::Instance();
    const bool noStrength = game && game->Player() && game->Player()->Deck().ExpFromCardsPower() < 0;
    ShowProfileLabel(p._expGiocatore.Get(), noStrength ? std::string("-") : look.power);
    ShowProfileLabel(p._partiteVinte.Get(), std::to_string(look.win));
    ShowProfileLabel(p._partitePerse.Get(), std::to_string(look.lose));
    ShowProfileLabel(p._partitePareggiate.Get(), std::to_string(look.draw));
    ShowProfileLabel(p._partiteTotali.Get(), std::to_string(look.win + look.lose + look.draw));
    std::string name = p._data->_name;
    if (options.botNameFromTexts && p._data->_isBot) {
        const Parsed<int> text = Number::ParseInt(p._data->_name);
        if (text.Ok()) name = Util_Texts::getText(text.value);
    }
    ShowProfileLabel(p._name.Get(), name);
    if (p._background) p._background->rendererEnabled = true;
    p.GetTransform().SetPosition({0, 0, 0});
}

// Started on the profile, so it stops when the profile goes.
template <class Profile>
Routine Request(Profile* p, int idPlayer, Options options) {
    if (!options.logAtSend) DebugConsole::Log("*** WWW:__getInfo");
    const bool fromHallList = options.hallListOffline && KOTRIL_GameData::OFFLINE;
    std::string reply;
    if (!fromHallList) {
        const std::string url = KOTRIL_Urls::kGetUserInfo;
        co_await EndOfFrame();
        if (options.logAtSend) DebugConsole::Log("*** WWW:__getInfo");
        const float started = Time::time;
        HttpTransfer transfer = KOTRIL_Request::Post(url, {{"user_id", std::to_string(idPlayer)}});
        co_await *transfer;
        KOTRIL_Request::LogQueryTime(started);
        if (!transfer->Error().empty()) {
            DebugConsole::LogError(transfer->Error());
            p->ShowMessageBox("Error", transfer->Error());
            if (p->_avatar) p->_avatar->Show();
            co_return;
        }
        reply = transfer->Text();
    } else {
        reply = HallListFor(idPlayer);
    }

    DebugConsole::Log(reply);
    auto doc = XmlDocument::Parse(reply);
    if (!doc) {
        Log::Warning("profile: unreadable reply for player " + std::to_string(idPlayer));
        p->ShowMessageBox(Util_Texts::getText(20014), Util_Texts::getText(20036) + std::to_string(idPlayer));
    } else if (std::string(doc->Root().name()) == "result") {
        pugi::xml_node record =
            fromHallList ? doc->Root().child("players").child("player") : doc->Root().child("avatar");
        if (!record)
            p->ShowMessageBox(Util_Texts::getText(20014), Util_Texts::getText(20035));
        else
            ShowRecord(*p, record, fromHallList, options);
    }
    if (!p->OnLoaded.Empty()) p->OnLoaded.Raise();
    if (p->_avatar) p->_avatar->Show();
}

}  // namespace ProfileInfo
