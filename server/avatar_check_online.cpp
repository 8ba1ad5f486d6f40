#include "server/avatar_check_online.h"

#include "platform/engine/game_object.h"
#include "server/game_version.h"

namespace {
void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

void KOTRIL_AvatarCheckOnline::Start() {
    GameObject* self = GetGameObject();
    auto child = [self](std::size_t i) {
        return i < self->ChildCount() ? Ref<GameObject>(self->GetChild(i)) : Ref<GameObject>();
    };
    _offLine = child(0);
    _onLine = child(1);
    _differentVersion = child(2);
    Show(_onLine, false);
}

void KOTRIL_AvatarCheckOnline::CheckOnline(std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> data) {
    if (!data) return;
    StartRoutine(__check(std::move(data)));
}

Routine KOTRIL_AvatarCheckOnline::__check(std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> data) {
    co_await EndOfFrame();
    if (data->_dungeon) {
        Show(_onLine, false);
        Show(_offLine, false);
        Show(_differentVersion, false);
    } else if (data->_version == KOTRIL_GameVersion::Version() || data->_isBot) {
        Show(_onLine, data->_online);
        Show(_offLine, !data->_online);
    } else {
        Show(_onLine, false);
        Show(_offLine, false);
        Show(_differentVersion, true);
    }
}
