/*
 * Fills an opponent's profile from the server, or from the bundled hall list when offline, and
 * reports its buttons to the opener. GetInfo obtains the XML, finds the player's record and hands
 * it to ShowRecord, which writes the labels and moves the dialog to the origin. Failures it
 * reports go through ShowMessageBox, whose OK raises OnExit. _data is shared by these steps:
 * ShowRecord creates it if it is not set, and the star and the challenge event use it.
 */
#include "accounts/opponent_profile.h"

#include "accounts/avatar_character_setup.h"
#include "accounts/profile_look.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "accounts/favorite_star.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/formats/number.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "server/request.h"
#include "foundation/urls.h"

namespace {

// Switches only the colliders, so the button objects stay active; empty entries and objects
// without a collider are passed over.
void SetColliders(const std::vector<Ref<GameObject>>& buttons, bool on) {
    for (const auto& b : buttons)
        if (b)
            if (auto* box = b->GetComponent<BoxCollider>()) box->SetEnabled(on);
}

// "Xmls/hall" with every player but one taken out.
std::string HallListFor(int idPlayer) {
    auto doc = XmlDocument::Parse(Resources::LoadText("Xmls/hall").value_or(""));
    if (!doc) return "";
    pugi::xml_node players = doc->Root().child("players");
    // Nodes are collected first and removed after the walk, so the tree does not change while it
    // is being visited.
    std::vector<pugi::xml_node> others;
    for (const pugi::xpath_node& found : players.select_nodes(".//*[@player_id]")) {
        pugi::xml_node n = found.node();
        const Parsed<int> id = XmlAttr::Int(n, "player_id");
        // A node whose id cannot be read counts as another player. If every player is removed,
        // GetInfo finds no record and says so.
        if (!id.Ok() || id.value != idPlayer) others.push_back(n);
    }
    for (pugi::xml_node n : others) n.parent().remove_child(n);
    return doc->ToString();
}

}  // namespace

void KOTRIL_OpponentProfile::Awake() {
    if (GameObject* star = GetGameObject()->Find("favourite")) _favourite = Ref<GameObject>(star);
}

void KOTRIL_OpponentProfile::OnEnable() {
    // The buttons stay off from just before a favourite is deleted until just after. The events
    // are static, hence the matching removal in OnDisable.
    KOTRIL_FavoriteStar::OnFavoriteBeforeDelete.Add(this, &KOTRIL_OpponentProfile::Disable);
    KOTRIL_FavoriteStar::OnFavoriteAfterDelete.Add(this, &KOTRIL_OpponentProfile::Enable);
}

void KOTRIL_OpponentProfile::OnDisable() {
    KOTRIL_FavoriteStar::OnFavoriteBeforeDelete.Remove(this, &KOTRIL_OpponentProfile::Disable);
    KOTRIL_FavoriteStar::OnFavoriteAfterDelete.Remove(this, &KOTRIL_OpponentProfile::Enable);
}

void KOTRIL_OpponentProfile::Enable() {
    SetColliders(_buttons, true);
}
void KOTRIL_OpponentProfile::Disable() {
    SetColliders(_buttons, false);
}

void KOTRIL_OpponentProfile::ShowStar() {
    // Does nothing until _data is there, since the star needs the player's id from it.
    if (_favourite && _data)
        if (auto* star = _favourite->GetComponent<KOTRIL_FavoriteStar>()) star->SetAvatar(_data->_id);
}

void KOTRIL_OpponentProfile::Handle_OnSfida() {
    if (!OnChallenge.Empty()) OnChallenge.Raise(_data);
    // Turned off once the challenge is raised, so that a second press does not raise it again.
    Disable();
}

void KOTRIL_OpponentProfile::Handle_OnExit() {
    if (!OnExit.Empty()) OnExit.Raise();
}

void KOTRIL_OpponentProfile::ShowMessageBox(const std::string& caption, const std::string& text) {
    Disable();
    GameObject* box = Instantiate(_templatesDialogMessageBox);
    if (!box) return;
    _messageBox = Ref<GameObject>(box);
    if (auto* form = box->GetComponent<KOTRIL_FormMessageBox>()) {
        form->setText(text);
        form->setCaption(caption);
        // An error told: OK alone, which closes the profile.
        form->HideNO();
        form->OnOK.Add(this, &KOTRIL_OpponentProfile::HandleMessageBox_OnOK);
    }
    // Activated last, so the box appears with its text set and the NO button already hidden.
    box->SetActive(true);
}

// The opener closes the dialog on exit.
void KOTRIL_OpponentProfile::HandleMessageBox_OnOK() {
    Handle_OnExit();
}
void KOTRIL_OpponentProfile::Handle_OnSave() {
    Enable();
}
void KOTRIL_OpponentProfile::HandleAvatarSetup_OnSaveError(std::string error) {
    ShowMessageBox("", error);
}

void KOTRIL_OpponentProfile::ShowRecord(pugi::xml_node record, bool fromHallList,
                                        const InfoOptions& options) {
    const KOTRIL_ProfileLook look =
        fromHallList ? KOTRIL_ProfileLook::FromHallPlayer(record) : KOTRIL_ProfileLook::FromAvatar(record);
    if (!_data) _data = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    // Only values present in the record overwrite _data; an absent one leaves what was there
    // before.
    if (look.bot) _data->_isBot = *look.bot;
    if (look.version) _data->_version = *look.version;
    if (_avatar) look.Draw(*_avatar);
    auto* game = KOTRIL_GameData::Instance();
    // A negative ExpFromCardsPower on the deck held in the game data shows a dash in place of the
    // opponent's power.
    const bool noStrength = game && game->Player() && game->Player()->Deck().ExpFromCardsPower() < 0;
    ShowProfileLabel(_expGiocatore.Get(), noStrength ? std::string("-") : look.power);
    ShowProfileLabel(_partiteVinte.Get(), std::to_string(look.win));
    ShowProfileLabel(_partitePerse.Get(), std::to_string(look.lose));
    ShowProfileLabel(_partitePareggiate.Get(), std::to_string(look.draw));
    // The total is worked out here, not read: 5 won, 3 lost and 2 drawn show 10.
    ShowProfileLabel(_partiteTotali.Get(), std::to_string(look.win + look.lose + look.draw));
    std::string name = _data->_name;
    if (options.botNameFromTexts && _data->_isBot) {
        // A bot's _name may hold a text code: "120" is shown as text 120 of the table, while a
        // name that is no number is shown as it stands.
        const Parsed<int> text = Number::ParseInt(_data->_name);
        if (text.Ok()) name = Util_Texts::getText(text.value);
    }
    ShowProfileLabel(_name.Get(), name);
    if (_background) _background->rendererEnabled = true;
    GetTransform().SetPosition({0, 0, 0});
}

Routine KOTRIL_OpponentProfile::GetInfo(int idPlayer, InfoOptions options) {
    // logAtSend moves this log line from the start of the routine to just before the request. With
    // it set, a profile read from the hall list does not write the line at all.
    if (!options.logAtSend) DebugConsole::Log("*** WWW:__getInfo");
    // Both the caller's option and the OFFLINE flag are needed; with either one missing, the
    // server is asked.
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
            ShowMessageBox(Util_Texts::getText(KOTRIL_FormMessageBox::kTextError), transfer->Error());
            // A failed transfer still shows the avatar but leaves without raising OnLoaded.
            if (_avatar) _avatar->Show();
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
        ShowMessageBox(Util_Texts::getText(20014), Util_Texts::getText(20036) + std::to_string(idPlayer));
    } else if (std::string(doc->Root().name()) == "result") {
        // The hall list was cut down to the wanted player, so the first "player" left is the right
        // one; the server's reply holds the record directly under "avatar".
        pugi::xml_node record =
            fromHallList ? doc->Root().child("players").child("player") : doc->Root().child("avatar");
        if (!record)
            ShowMessageBox(Util_Texts::getText(20014), Util_Texts::getText(20035));
        else
            ShowRecord(record, fromHallList, options);
    }
    // Raised after an unreadable reply or a missing record as well as after a drawn profile, so
    // listeners must not take it as a sign of success.
    if (!OnLoaded.Empty()) OnLoaded.Raise();
    if (_avatar) _avatar->Show();
}
