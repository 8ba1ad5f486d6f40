#pragma once
// A player row of the hall lists (players, favourites, search): name, results line, and a press that
// hands the player over for a challenge. Players of another game version, unless bots, cannot be pressed.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "server/model/server_protocol.h"

class TextMesh;

class KOTRIL_FilterButtonChallengeAvatar : public Component {
public:
    using DelegatePressButton = void(const KOTRIL_ServerProtocol::AVATAR& data);
    static inline ClassEvent<const KOTRIL_ServerProtocol::AVATAR&> OnPressButton;

    KOTRIL_ServerProtocol::AVATAR _data;
    Ref<TextMesh> _user;
    Ref<TextMesh> _info;

    // Fills the row from its own copy of the record.
    void Data(const KOTRIL_ServerProtocol::AVATAR& data);
    // "V7 - P2 - S1 - G10": wins, draws, losses and their total.
    static std::string ResultsLine(const KOTRIL_ServerProtocol::AVATAR& data);
    // Bound to the row's "Button".
    void OnPressed();
};

namespace HallRows {
// Hides "Skin/Button" and shows the first "ButtonDisable" under "Skin": the row raises nothing.
void ShowDisabled(GameObject* row);
// The text label at `path` under the row, or null.
TextMesh* Label(GameObject* row, std::string_view path);
}  // namespace HallRows
