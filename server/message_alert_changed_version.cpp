/*
 * Closes the dialog after telling its listeners, and keeps it open without any.
 */
#include "server/message_alert_changed_version.h"

#include "platform/engine/game_object.h"

void KOTRIL_MessageAlertChangedVersion::Exit() {
    if (OnExit.Empty()) return;
    OnExit.Raise();
    Object::Destroy(GetGameObject());
}
