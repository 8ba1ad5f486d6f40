/*
 * Keeps the applied tags in memory for static callers, who reach them through the instance; while
 * there is none, nothing is added, nothing is contained and the list is empty. Add changes only
 * memory: the record on disk is written by KOTRIL_ServerUpdateCards.
 */
#include "server/skip_update.h"

#include <algorithm>

#include "foundation/file.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"

namespace {
const std::vector<std::string> kNone;
}

void KOTRIL_SkipUpdate::Add(const std::string& tag) {
    if (!_instance || Contains(tag)) return;
    _instance->_TAG.push_back(tag);
}

bool KOTRIL_SkipUpdate::Contains(const std::string& tag) {
    if (!_instance) return false;
    const auto& tags = _instance->_TAG;
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

const std::vector<std::string>& KOTRIL_SkipUpdate::TAG() {
    return _instance ? _instance->_TAG : kNone;
}

void KOTRIL_SkipUpdate::OnEnable() {
    SceneManager::DontDestroyOnLoad(GetGameObject()->Root());
    // Set before the record is read, because Contains searches the instance's list: this keeps a
    // repeated tag, or a second OnEnable, from doubling entries in _TAG.
    _instance = this;
    if (!Util_File::Exists("update.bin", true)) return;
    try {
        auto file = Util_File::OpenRead("update.bin", true, false);
        if (!file) return;
        int n = file->ReadInt32();
        for (int i = 0; i < n; ++i) {
            std::string tag = file->ReadString();
            if (!Contains(tag)) _TAG.push_back(tag);
        }
        file->Close(false, false);
    } catch (const Util_FileExceptionReadOverBuffer& e) {
        // Tags read before the cut stay in the list.
        Log::Warning("update.bin is cut short: " + e.Message());
    } catch (const Util_FileExceptionErrorMode& e) {
        Log::Warning("update.bin: " + e.Message());
    }
}
