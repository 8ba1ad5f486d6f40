/*
 * Gets a small XML notice from the scene or the server, choosing the server's file by language,
 * and holds it only if the running build is lower than the one it names. Awake starts __fetch,
 * which hands the text to ParseMessage. The held notice is a list of text numbers, which Message
 * looks up on each call.
 */
#include "server/update_message.h"

#include <algorithm>
#include <cctype>

#include "core/model/game_data.h"
#include "core/model/italian.h"
#include "foundation/debug_console.h"
#include "foundation/float.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/formats/number.h"
#include "platform/formats/xml.h"
#include "platform/net/http.h"
#include "server/game_version.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        // find gives npos after the last separator, and min turns that into the end of the text,
        // so the last piece is kept too. Empty pieces are dropped: "12##7" split at # gives "12"
        // and "7".
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string Lower(std::string text) {
    // tolower is undefined for most negative values, which a plain char can hold, hence the
    // unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

void KOTRIL_UpdateMessage::Awake() {
    _instance = this;
    // Offline, _localMessage is not read either, since __fetch handles both sources.
    if (!KOTRIL_GameData::OFFLINE) StartRoutine(__fetch(this));
    DontDestroyOnLoad(GetGameObject());
}

Routine KOTRIL_UpdateMessage::__fetch(Ref<KOTRIL_UpdateMessage> self) {
    co_await EndOfFrame();
    if (!self) co_return;
    if (!self->_localMessage.empty()) {
        self->ParseMessage(self->_localMessage);
        co_return;
    }
    const char* file = KOTRIL_ITALIAN::IsItalian() ? "systemMessage.xml" : "systemMessage_e.xml";
    HttpTransfer transfer = Http::Get(KOTRIL_Urls::kAdministratorMessagePath + file);
    co_await *transfer;
    if (!self) co_return;
    if (!transfer->Error().empty() || transfer->Text().empty()) {
        DebugConsole::LogError(transfer->Error());
        Log::Warning(transfer->Error());
        co_return;
    }
    self->ParseMessage(transfer->Text());
}

bool KOTRIL_UpdateMessage::ParseMessage(const std::string& message) {
    auto doc = XmlDocument::Parse(message);
    if (!doc) {
        Log::Warning("KOTRIL_UpdateMessage: the notice is no XML document");
        ResetMessage();
        return false;
    }
    const pugi::xml_node root = doc->Root();
    const std::string desc = XmlAttr::Text(root.child("desc"), "value").value_or("");
    if (desc.empty()) return false;

    _currentMessage.clear();
    for (const std::string& piece : Split(desc, '#')) _currentMessage += piece + "\n";

    const auto build = XmlAttr::Text(root.child("build"), "value");
    const auto block = XmlAttr::Text(root.child("blockgame"), "value");
    const std::string blockText = Lower(block.value_or(""));
    // Both values are required: a missing build, or a blockgame other than true or false in any
    // letter case, drops the notice.
    if (!build || (blockText != "true" && blockText != "false")) {
        ResetMessage();
        return false;
    }
    try {
        _buildGame = Float::Parse(*build);
    } catch (const std::exception& e) {
        Log::Warning(std::string("KOTRIL_UpdateMessage: build is no number: ") + e.what());
        ResetMessage();
        return false;
    }
    _blockGame = blockText == "true";
    _link = XmlAttr::Text(root.child("linkandroid"), "value").value_or(kDefaultLink);

    // A notice naming build 4 is held by build 3 and dropped by build 4. ResetMessage clears only
    // the text, so the block flag and link just parsed count only while CurrentMessage is not
    // empty.
    if (KOTRIL_GameVersion::Build() >= _buildGame) {
        ResetMessage();
        return false;
    }
    return true;
}

std::string KOTRIL_UpdateMessage::Message() const {
    std::string text;
    for (const std::string& piece : Split(_currentMessage, '\n')) {
        // Pieces that do not parse as an integer are passed over without a log entry.
        const auto number = Number::ParseInt(piece);
        if (!number.Ok()) continue;
        if (!text.empty()) text += "\n";
        text += Util_Texts::getText(number.value);
    }
    return text;
}
