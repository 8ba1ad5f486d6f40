#pragma once
// A player's figure on the hall or dungeon stage. Only what the match requests use.
#include <memory>

#include "platform/engine/component.h"
#include "server/server_protocol.h"

class KOTRIL_Avatar : public Component {
public:
    // The record the figure shows; shared, so it outlives the figure's scene.
    const std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>& Data() const { return _data; }
    void Data(std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> data) { _data = std::move(data); }

private:
    std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> _data;
};
