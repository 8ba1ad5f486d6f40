/*
 * Gathers the steps that request routines share: posting a form, reading the finished transfer,
 * and converting values that travel as text. A routine awaits the transfer from Post before it
 * calls ReplyOf, which reads the outcome at once.
 */
#include "server/request.h"

#include <charconv>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/formats/number.h"
#include "server/game_version.h"

HttpTransfer KOTRIL_Request::Post(const std::string& url, const RequestForm& fields) {
    HttpForm form;
    for (const auto& [name, value] : fields) form.Add(name, value);
    return Http::Post(url, form);
}

// Sets error only for a non-empty error text, so callers can test reply.error alone; text then
// stays empty.
RequestReply KOTRIL_Request::ReplyOf(const HttpTransfer& transfer) {
    RequestReply reply;
    if (!transfer->Error().empty())
        reply.error = transfer->Error();
    else
        reply.text = transfer->Text();
    return reply;
}

std::string KOTRIL_Request::VersionText(float version) {
    char buffer[32];
    // Trailing zeros are dropped: 1.50f gives "1.5" and 2.0f gives "2".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, version, std::chars_format::general, 7);
    if (ec != std::errc()) return "1";
    return std::string(buffer, end);
}

std::optional<int> KOTRIL_Request::ParseInt(const std::string& text) {
    const auto parsed = Number::ParseInt(text);
    if (!parsed.Ok()) return std::nullopt;
    return parsed.value;
}

std::string KOTRIL_Request::VersionText() {
    return VersionText(KOTRIL_GameVersion::Version());
}

void KOTRIL_Request::LogQueryTime(float started) {
    Log::Warning("*** query time: " + std::to_string(Time::time - started) + "sec");
}
