#pragma once
// A leaderboard row: position, name and wins of one entry, and a press that hands the player over for a
// challenge. Entries of another game version, unless bots, cannot be pressed.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "server/model/server_protocol.h"

class TextMesh;

class KOTRIL_FilterButtonClassificaAvatar : public Component {
public:
    using DelegatePressButton = void(const KOTRIL_ServerProtocol::AVATAR& data);
    static inline ClassEvent<const KOTRIL_ServerProtocol::AVATAR&> OnPressButton;

    // The colour of the player's own row below the first hundred.
    static constexpr Color kOwnColor{1, 1, 0, 1};

    KOTRIL_ServerProtocol::AVATAR _data;
    Ref<TextMesh> _user;
    Ref<TextMesh> _info;
    Ref<TextMesh> _position;

    // Fills the row from its own copy of the entry.
    void Data(const KOTRIL_ServerProtocol::AVATAR& data);
    const KOTRIL_ServerProtocol::AVATAR& Data() const { return _data; }
    // "12. "; with a colour, the position and the name take it.
    void SetPosition(int index);
    void SetPosition(int index, Color color);
    // Neither the challenge control nor its disabled look.
    void RemoveButtons();
    // Bound to the row's "Button".
    void OnPressed();
};
