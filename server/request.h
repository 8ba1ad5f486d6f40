#pragma once
// The common shape of a game-server request: a URL-encoded form posted to a script address,
// awaited by a routine, answered by a reply text or a transport error text.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/http.h"

using RequestForm = std::vector<std::pair<std::string, std::string>>;

struct RequestReply {
    std::optional<std::string> error;  // the HTTP client's text on a transport error
    std::string text;                  // the reply, when there was no transport error
};

class KOTRIL_Request {
public:
    // Posts the fields in order. Forms are never logged: some carry a password.
    static HttpTransfer Post(const std::string& url, const RequestForm& fields);
    static RequestReply ReplyOf(const HttpTransfer& transfer);

    // Logs "*** query time: " with the seconds since started (game time).
    static void LogQueryTime(float started);

    // The game version as the version field carries it: at most 7 significant digits, "." always.
    static std::string VersionText();
    static std::string VersionText(float version);
    // A whole decimal integer (blanks around it allowed); anything else is no number.
    static std::optional<int> ParseInt(const std::string& text);
};
