#pragma once
// The presence badge on a player's figure: online, offline, or a different game version.
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "server/server_protocol.h"

class KOTRIL_AvatarCheckOnline : public Component {
public:
    Ref<GameObject> _offLine, _onLine, _differentVersion;

    // Sets the marks at the end of the frame; a null record is ignored.
    void CheckOnline(std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> data);
    void Start() override;

private:
    Routine __check(std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> data);
};
