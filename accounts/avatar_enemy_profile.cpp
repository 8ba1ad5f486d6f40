#include "accounts/avatar_enemy_profile.h"

#include "accounts/avatar_character_setup.h"
#include "accounts/profile_look.h"
#include "core/form_message_box.h"
#include "core/game_data.h"
#include "core/player.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "hall/favorite_star.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/formats/number.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"
#include "platform/net/http.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "server/urls.h"

namespace {

void SetColliders(const std::vector<Ref<GameObject>>& buttons, bool on) {
    for (const auto& b : buttons)
        if (b)
            if (auto* box = b->GetComponent<BoxCollider>()) box->SetEnabled(on);
}

// The hall list with every player but one taken out.
std::string HallListFor(int idPlayer) {
    auto doc = XmlDocument::Parse(Resources::LoadText("Xmls/hall").value_or(""));
    if (!doc) return "";
    pugi::xml_node players = doc->Root().child("players");
    std::vector<pugi::xml_node> others;
    for (const pugi::xpath_node& found : players.select_nodes(".//*[@player_id]")) {
        pugi::xml_node n = found.node();
        const Parsed<int> id = XmlAttr::Int(n, "player_id");
        if (!id.Ok() || id.value != idPlayer) others.push_back(n);
    }
    for (pugi::xml_node n : others) n.parent().remove_child(n);
    return doc->ToString();
}

}  // namespace

void KOTRIL_AvatarEnemyProfile::Awake() {
    if (GameObject* star = GetGameObject()->Find("favourite")) _favourite = Ref<GameObject>(star);
}

void KOTRIL_AvatarEnemyProfile::OnEnable() {
    KOTRIL_FavoriteStar::OnFavoriteBeforeDelete.Add(this, &KOTRIL_AvatarEnemyProfile::Disable);
    KOTRIL_FavoriteStar::OnFavoriteAfterDelete.Add(this, &KOTRIL_AvatarEnemyProfile::Enable);
    // Until the reply comes, the labels show the player's own values.
    auto* game = KOTRIL_GameData::Instance();
    if (!game || !game->Player()) return;
    const int exp = game->Player()->Deck().ExpFromCardsPower();
    ShowProfileLabel(_expGiocatore.Get(), exp < 0 ? std::string("-") : std::to_string(exp));
    auto props = game->Player()->Properties();
    if (!props || !props->_avatar) return;
    const auto& a = *props->_avatar;
    ShowProfileLabel(_partiteVinte.Get(), std::to_string(a._challenge_win));
    ShowProfileLabel(_partitePerse.Get(), std::to_string(a._challenge_lose));
    ShowProfileLabel(_partitePareggiate.Get(), std::to_string(a._challenge_draw));
    ShowProfileLabel(_partiteTotali.Get(),
                     std::to_string(a._challenge_win + a._challenge_lose + a._challenge_draw));
}

void KOTRIL_AvatarEnemyProfile::OnDisable() {
    KOTRIL_FavoriteStar::OnFavoriteBeforeDelete.Remove(this, &KOTRIL_AvatarEnemyProfile::Disable);
    KOTRIL_FavoriteStar::OnFavoriteAfterDelete.Remove(this, &KOTRIL_AvatarEnemyProfile::Enable);
}

void KOTRIL_AvatarEnemyProfile::SetData(AvatarRef data) {
    _data = std::move(data);
    if (_avatar) _avatar->Hide();
    GetGameObject()->SetActive(true);
    const int id = _data ? _data->_id : -1;
    StartRoutine(__getInfo(id));
    if (_favourite && _data)
        if (auto* star = _favourite->GetComponent<KOTRIL_FavoriteStar>()) star->_idAvatar = _data->_id;
}

void KOTRIL_AvatarEnemyProfile::Enable() {
    SetColliders(_buttons, true);
}
void KOTRIL_AvatarEnemyProfile::Disable() {
    SetColliders(_buttons, false);
}

void KOTRIL_AvatarEnemyProfile::Handle_OnSfida() {
    if (!OnChallenge.Empty()) OnChallenge.Raise(_data);
    Disable();
}

void KOTRIL_AvatarEnemyProfile::Handle_OnExit() {
    if (!OnExit.Empty()) OnExit.Raise();
}

void KOTRIL_AvatarEnemyProfile::Handle_OnErase() {
    if (!OnErase.Empty()) OnErase.Raise();
}

void KOTRIL_AvatarEnemyProfile::ShowMessageBox(const std::string& caption, const std::string& text) {
    Disable();
    GameObject* box = Instantiate(_templatesDialogMessageBox);
    if (!box) return;
    _messageBox = Ref<GameObject>(box);
    if (auto* form = box->GetComponent<KOTRIL_FormMessageBox>()) {
        form->setText(text);
        form->setCaption(caption);
        form->OnOK.Add(this, &KOTRIL_AvatarEnemyProfile::HandleMessageBox_OnOK);
    }
    box->SetActive(true);
}

// The opener closes the dialog on exit.
void KOTRIL_AvatarEnemyProfile::HandleMessageBox_OnOK() {
    Handle_OnExit();
}
void KOTRIL_AvatarEnemyProfile::Handle_OnSave() {
    Enable();
}
void KOTRIL_AvatarEnemyProfile::HandleAvatarSetup_OnSaveError(std::string error) {
    ShowMessageBox("", error);
}

Routine KOTRIL_AvatarEnemyProfile::__getInfo(int idPlayer) {
    DebugConsole::Log("*** WWW:__getInfo");
    std::string reply;
    if (!KOTRIL_GameData::OFFLINE) {
        const std::string url = KOTRIL_Urls::kGetUserInfo;
        co_await EndOfFrame();
        HttpForm form;
        form.Add("user_id", std::to_string(idPlayer));
        const float started = Time::realtimeSinceStartup;
        HttpTransfer transfer = Http::Post(url, form);
        co_await *transfer;
        DebugConsole::LogWarning("*** query time: " + Number::Write(Time::realtimeSinceStartup - started) +
                                 "sec");
        if (!transfer->Error().empty()) {
            DebugConsole::LogError(transfer->Error());
            ShowMessageBox("Error", transfer->Error());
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
        Log::Warning("KOTRIL_AvatarEnemyProfile: unreadable reply for player " + std::to_string(idPlayer));
        ShowMessageBox(Util_Texts::getText(20014), Util_Texts::getText(20036) + std::to_string(idPlayer));
    } else if (std::string(doc->Root().name()) == "result") {
        pugi::xml_node record = KOTRIL_GameData::OFFLINE ? doc->Root().child("players").child("player")
                                                         : doc->Root().child("avatar");
        if (!record) {
            ShowMessageBox(Util_Texts::getText(20014), Util_Texts::getText(20035));
        } else {
            const KOTRIL_ProfileLook look = KOTRIL_GameData::OFFLINE
                                                ? KOTRIL_ProfileLook::FromHallPlayer(record)
                                                : KOTRIL_ProfileLook::FromAvatar(record);
            if (!_data) _data = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
            if (look.bot) _data->_isBot = *look.bot;
            if (look.version) _data->_version = *look.version;
            if (_avatar) look.Draw(*_avatar);
            auto* game = KOTRIL_GameData::Instance();
            const bool noStrength = game && game->Player() && game->Player()->Deck().ExpFromCardsPower() < 0;
            ShowProfileLabel(_expGiocatore.Get(), noStrength ? std::string("-") : look.power);
            ShowProfileLabel(_partiteVinte.Get(), std::to_string(look.win));
            ShowProfileLabel(_partitePerse.Get(), std::to_string(look.lose));
            ShowProfileLabel(_partitePareggiate.Get(), std::to_string(look.draw));
            ShowProfileLabel(_partiteTotali.Get(), std::to_string(look.win + look.lose + look.draw));
            std::string name = _data->_name;
            if (_data->_isBot) {
                // A computer player's name is the number of its text.
                const Parsed<int> text = Number::ParseInt(_data->_name);
                if (text.Ok()) name = Util_Texts::getText(text.value);
            }
            ShowProfileLabel(_name.Get(), name);
            if (_background) _background->rendererEnabled = true;
            GetTransform().SetPosition({0, 0, 0});
        }
    }
    if (!OnLoaded.Empty()) OnLoaded.Raise();
    if (_avatar) _avatar->Show();
}
