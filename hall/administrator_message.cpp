/*
 * Fetches the administrator message once the object wakes and picks the text to show. Awake starts
 * the routine, which takes the built-in text or downloads the file for the current language and
 * passes it to ParseMessage. That fills the message and the block flag, which the hall reads
 * later. A failed or empty download is logged and leaves both as they were.
 */
#include "hall/administrator_message.h"

#include <vector>

#include "core/model/game_data.h"
#include "core/model/italian.h"
#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/net/http.h"
#include "platform/services/device.h"

namespace {

// Every piece between separators, empty ones included.
std::vector<std::string> SplitKeepEmpty(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<std::string> SplitDropEmpty(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    for (std::string& piece : SplitKeepEmpty(text, separator))
        if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

}  // namespace

void KOTRIL_AdministratorMessage::Awake() {
    _instance = this;
    if (!KOTRIL_GameData::OFFLINE) StartRoutine(__checkMessage(this));
    // Keeps the object, and the message it holds, across scene changes.
    DontDestroyOnLoad(GetGameObject());
}

Routine KOTRIL_AdministratorMessage::__checkMessage(Ref<KOTRIL_AdministratorMessage> self) {
    co_await EndOfFrame();
    // The object can be destroyed while the routine waits, so the reference is checked again after
    // each wait.
    if (!self) co_return;
    std::string text;
    if (self->_localMessage) {
        text = *self->_localMessage;
    } else {
        const char* file =
            KOTRIL_ITALIAN::IsItalian() ? "administratorMessage.txt" : "administratorMessage_e.txt";
        HttpTransfer transfer = Http::Get(KOTRIL_Urls::kAdministratorMessagePath + file);
        co_await *transfer;
        if (!self) co_return;
        if (!transfer->Error().empty() || transfer->Text().empty()) {
            const std::string error =
                transfer->Error().empty()
                    ? std::string("KOTRIL_AdministratorMessage: empty reply for ") + file
                    : transfer->Error();
            DebugConsole::LogError(error);
            Log::Warning(error);
        } else {
            text = transfer->Text();
        }
    }
    self->ParseMessage(text);
}

void KOTRIL_AdministratorMessage::ParseMessage(const std::string& text) {
    if (text.empty()) return;
    const std::string tag = Device::LanguageCode() == "it" ? "@it@" : "@en@";
    for (const std::string& line : SplitDropEmpty(text, '\n')) {
        if (line.find(tag) == std::string::npos) continue;
        // "@it@Ciao#Salve@true" splits into "", "it", "Ciao#Salve" and "true". The line must begin
        // with the tag for the fields to fall in these places, which is why empty pieces are kept.
        const std::vector<std::string> fields = SplitKeepEmpty(line, '@');
        if (fields.size() > 2 && !fields[2].empty()) {
            const std::vector<std::string> messages = SplitDropEmpty(fields[2], '#');
            // The upper bound is excluded: with two or more messages the last is never picked.
            const int count = static_cast<int>(messages.size());
            // Only separators: nothing to pick, so this line is passed over.
            if (count > 0) {
                _currentMessage = messages[Random::Range(0, count - 1)];
                // The field must be exactly "true"; a closing "@" keeps a trailing carriage return
                // out of it.
                _blockGame = fields.size() > 3 && fields[3] == "true";
            }
        }
        // Without a message there is no box to explain the block, so the flag is dropped.
        if (_currentMessage.empty()) _blockGame = false;
    }
}
