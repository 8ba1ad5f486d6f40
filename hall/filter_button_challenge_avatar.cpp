/*
 * Fills a player row from one record and hands the stored copy on when the row is pressed. Data
 * looks up the labels by path and swaps the button for its disabled look when the versions differ.
 * The HallRows helpers serve the other row kinds too.
 */
#include "hall/filter_button_challenge_avatar.h"

#include "platform/toolkit/text_mesh.h"
#include "server/game_version.h"

namespace HallRows {

void ShowDisabled(GameObject* row) {
    GameObject* skin = row->Find("Skin");
    if (!skin) return;
    if (GameObject* button = skin->Find("Button")) button->SetActive(false);
    if (GameObject* look = skin->Find("ButtonDisable")) look->SetActive(true);
}

TextMesh* Label(GameObject* row, std::string_view path) {
    GameObject* g = row->Find(path);
    return g ? g->GetComponent<TextMesh>() : nullptr;
}

}  // namespace HallRows

std::string KOTRIL_FilterButtonChallengeAvatar::ResultsLine(const KOTRIL_ServerProtocol::AVATAR& data) {
    // The cast on the first count widens the whole sum, so the total is not added up in int.
    const long total = static_cast<long>(data._challenge_win) + data._challenge_lose + data._challenge_draw;
    return "V" + std::to_string(data._challenge_win) + " - P" + std::to_string(data._challenge_draw) +
           " - S" + std::to_string(data._challenge_lose) + " - G" + std::to_string(total);
}

void KOTRIL_FilterButtonChallengeAvatar::Data(const KOTRIL_ServerProtocol::AVATAR& data) {
    _data = data;
    _user = HallRows::Label(GetGameObject(), "Skin/Name");
    _info = HallRows::Label(GetGameObject(), "Skin/Info");
    if (_user) _user->text = _data._name;
    if (_info) _info->text = ResultsLine(_data);
    // Data does not turn the button back on: a row disabled for one record stays disabled when it
    // is filled again.
    if (_data._version != KOTRIL_GameVersion::Version() && !_data._isBot)
        HallRows::ShowDisabled(GetGameObject());
}

void KOTRIL_FilterButtonChallengeAvatar::OnPressed() {
    OnPressButton.Raise(_data);
}
