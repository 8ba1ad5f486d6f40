/*
 * Shows one leaderboard entry and hands its stored copy on when pressed. Data has to come first,
 * because it finds the labels that SetPosition writes and colours; until then both overloads
 * change nothing.
 */
#include "hall/filter_button_classifica_avatar.h"

#include "hall/filter_button_challenge_avatar.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/text_mesh.h"
#include "server/game_version.h"

using Row = KOTRIL_FilterButtonClassificaAvatar;

void Row::Data(const KOTRIL_ServerProtocol::AVATAR& data) {
    _user = HallRows::Label(GetGameObject(), "Skin/Name");
    _info = HallRows::Label(GetGameObject(), "Skin/Info");
    _position = HallRows::Label(GetGameObject(), "Skin/Position");
    _data = data;
    if (_user) _user->text = _data._name;
    if (_info) _info->text = std::to_string(_data._challenge_win);
    if (_data._version != KOTRIL_GameVersion::Version() && !_data._isBot)
        HallRows::ShowDisabled(GetGameObject());
}

void Row::SetPosition(int index) {
    if (_position) _position->text = std::to_string(index) + ". ";
}

void Row::SetPosition(int index, Color color) {
    SetPosition(index);
    if (_position) _position->SetColor(color);
    if (_user) _user->SetColor(color);
}

// Call this after Data, which may have shown the disabled look for an entry of another version.
// Both looks end up hidden, so the row offers no press.
void Row::RemoveButtons() {
    GameObject* skin = GetGameObject()->Find("Skin");
    if (!skin) return;
    if (GameObject* button = skin->Find("Button")) button->SetActive(false);
    if (GameObject* look = skin->Find("ButtonDisable")) look->SetActive(false);
}

void Row::OnPressed() {
    OnPressButton.Raise(_data);
}
