#pragma once
// The presence badge on a player's figure: online, offline, or playing another game version.
#include <memory>

#include "platform/engine/component.h"
#include "server/model/server_protocol.h"

class KOTRIL_AvatarCheckOnline : public Component {
public:
    // Sets the marks at the end of the frame; a null record is ignored.
    void CheckOnline(std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> data);

    void Start() override;

private:
    static Routine __checkOnline(Ref<KOTRIL_AvatarCheckOnline> self,
                                 std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> data);
    void SetMarks(const KOTRIL_ServerProtocol::AVATAR& data);

    Ref<GameObject> _offLine;
    Ref<GameObject> _onLine;
    Ref<GameObject> _differentVersion;
};
