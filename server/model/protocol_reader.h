#pragma once
// The common reply envelope and the strict attribute reads shared by the reply parsers.
#include <memory>
#include <optional>
#include <string>

#include "platform/formats/xml.h"
#include "server/model/server_protocol.h"

class ProtocolReader {
public:
    // Thrown by the reads below when a required attribute is missing or a number does not read;
    // the parser answers with no result.
    struct NoResult {
        std::string reason;
    };

    // Reads the envelope. False when the parser is done: `out` is then the failure record of a text
    // that is not XML, or null when there is no `result` element.
    bool Open(const std::string& text, const std::string& logged, const std::string& failure);

    pugi::xml_node Result() const { return _result; }
    KOTRIL_ServerProtocol::Result out;

    // The error code, or none when the reply had no `error`.
    std::optional<int> ErrorCode() const;
    // Sets the code, creating the record when the reply had none.
    void SetErrorCode(int code);

    static std::string Text(pugi::xml_node node, const char* name);
    static int Int(pugi::xml_node node, const char* name);
    // A required integer whose empty text counts as 0.
    static int IntOrZeroWhenEmpty(pugi::xml_node node, const char* name);
    // A required attribute read as a decimal number with "." or ",".
    static float Decimal(pugi::xml_node node, const char* name);
    static std::optional<std::string> Optional(pugi::xml_node node, const char* name);
    static void LogRejected(const std::string& failure, const std::string& reason);

private:
    std::unique_ptr<XmlDocument> _doc;
    pugi::xml_node _result;
};

// Runs one parser: the envelope, then `payload`, which may clear `out` for "no result".
template <class Payload>
KOTRIL_ServerProtocol::Result ReadReply(const std::string& text, const std::string& logged,
                                        const std::string& failure, Payload payload) {
    ProtocolReader reader;
    try {
        if (!reader.Open(text, logged, failure)) return reader.out;
        payload(reader);
        return reader.out;
    } catch (const ProtocolReader::NoResult& e) {
        ProtocolReader::LogRejected(failure, e.reason);
        return nullptr;
    }
}
