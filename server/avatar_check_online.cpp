/*
 * Shows one of three marks for an avatar: offline, online or different version. CheckOnline takes
 * the avatar's data and sets the marks at the end of the frame.
 */
#include "server/avatar_check_online.h"

#include "platform/engine/game_object.h"
#include "server/game_version.h"

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void KOTRIL_AvatarCheckOnline::Start() {
    GameObject* self = GetGameObject();
    // The marks are found by position, so the order of the first three children matters.
    _offLine = self->GetChild(0);
    _onLine = self->GetChild(1);
    _differentVersion = self->GetChild(2);
    Show(_onLine, false);
}

void KOTRIL_AvatarCheckOnline::CheckOnline(std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> data) {
    if (!data) return;
    StartRoutine(__checkOnline(this, std::move(data)));
}

Routine KOTRIL_AvatarCheckOnline::__checkOnline(Ref<KOTRIL_AvatarCheckOnline> self,
                                                std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> data) {
    co_await EndOfFrame();
    // The component may be gone after the wait; the shared pointer keeps the data alive until
    // then.
    if (self) self->SetMarks(*data);
}

void KOTRIL_AvatarCheckOnline::SetMarks(const KOTRIL_ServerProtocol::AVATAR& data) {
    // Tested first: in a dungeon no mark shows, whatever the version.
    if (data._dungeon) {
        Show(_onLine, false);
        Show(_offLine, false);
        Show(_differentVersion, false);
        return;
    }
    // Both versions are read through the same number parser, so exact equality is meaningful.
    if (data._version == KOTRIL_GameVersion::Version() || data._isBot) {
        Show(_onLine, data._online);
        Show(_offLine, !data._online);
        Show(_differentVersion, false);
        return;
    }
    Show(_onLine, false);
    Show(_offLine, false);
    Show(_differentVersion, true);
}
