/*
 * Reads version and build from the most recently enabled version object, and keeps that object
 * across scene changes.
 */
#include "server/game_version.h"

#include "foundation/float.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"

float KOTRIL_GameVersion::Version() {
    if (!_instance) return 1.0f;
    try {
        // Text such as "1.2" becomes 1.2; text that does not parse is logged and gives 1.
        return Float::Parse(_instance->_version);
    } catch (const std::exception& e) {
        Log::Error("KOTRIL_GameVersion: version \"" + _instance->_version +
                   "\" is not a number: " + e.what());
        return 1.0f;
    }
}

float KOTRIL_GameVersion::Build() {
    return _instance ? static_cast<float>(_instance->_build) : 1.0f;
}

void KOTRIL_GameVersion::Start() {
    DontDestroyOnLoad(GetGameObject());
}
