#pragma once
// A speech balloon with a challenge button for a player's record.
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "server/model/server_protocol.h"

class TextMesh;
class TouchItem;

class KOTRIL_AvatarBaloon : public Component {
public:
    using DelegatePressedChallenge = std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>;
    Event<DelegatePressedChallenge> OnPressedChallenge;
    Ref<TextMesh> _exp, _name;
    Ref<TouchItem> _button;
    std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> _data;

    void SetData(std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> data);
    void Disable();
    void OnPressed();
};

// A figure's record with its cards as text.
struct AvatarEntity {
    std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> _data;
    std::string _cards;
};
