/*
 * Registers the newest edition object and keeps it between scenes.
 */
#include "core/model/italian.h"

#include "platform/engine/scene_manager.h"

void KOTRIL_ITALIAN::Awake() {
    _instance = this;
    DontDestroyOnLoad(GetGameObject());
}
