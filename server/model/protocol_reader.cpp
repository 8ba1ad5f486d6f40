/*
 * Turns a reply text into a parsed document and reads attributes from it under strict rules. Open
 * has to succeed first, since it fills the document, the result node and the shared out record
 * that a parser's payload then extends. The static reads signal a bad attribute by throwing
 * NoResult, which ReadReply catches and turns into a null reply.
 */
#include "server/model/protocol_reader.h"

#include "foundation/debug_console.h"
#include "foundation/float.h"
#include "platform/engine/log.h"

bool ProtocolReader::Open(const std::string& text, const std::string& logged, const std::string& failure) {
    out.reset();
    _doc = XmlDocument::Parse(text);
    if (!_doc) {
        DebugConsole::LogError(logged);
        out = std::make_shared<KOTRIL_ServerProtocol::RESULT>();
        out->_xml = std::make_shared<KOTRIL_ServerProtocol::XML>();
        out->_xml->_error = failure;
        out->_xml->_file = text;
        return false;
    }
    // The node is a handle into _doc, so it stays usable only while this reader holds the
    // document.
    _result = _doc->Doc().child("result");
    // out was reset at the top, so a reply without a result element leaves it null.
    if (!_result) return false;
    out = std::make_shared<KOTRIL_ServerProtocol::RESULT>();
    if (_result.child("message")) {
        out->_message = std::make_shared<KOTRIL_ServerProtocol::MESSAGE>();
        out->_message->_value = XmlInnerText(_result);
    }
    if (const pugi::xml_node error = _result.child("error")) {
        out->_error = std::make_shared<KOTRIL_ServerProtocol::ERROR>();
        out->_error->_id = Int(error, "id");
    }
    return true;
}

std::optional<int> ProtocolReader::ErrorCode() const {
    if (!out || !out->_error) return std::nullopt;
    return out->_error->_id;
}

// Needs a non-null out, which holds inside a payload until the payload clears it.
void ProtocolReader::SetErrorCode(int code) {
    if (!out->_error) out->_error = std::make_shared<KOTRIL_ServerProtocol::ERROR>();
    out->_error->_id = code;
}

std::string ProtocolReader::Text(pugi::xml_node node, const char* name) {
    const pugi::xml_attribute attr = node.attribute(name);
    if (!attr) throw NoResult{std::string("missing attribute ") + name + " of " + node.name()};
    return attr.value();
}

int ProtocolReader::Int(pugi::xml_node node, const char* name) {
    const Parsed<int> value = XmlAttr::Int(node, name);
    if (!value.Ok())
        throw NoResult{std::string(ParseStatusName(value.status)) + " integer " + name + " of " +
                       node.name()};
    return value.value;
}

int ProtocolReader::IntOrZeroWhenEmpty(pugi::xml_node node, const char* name) {
    // Text runs first, so an absent attribute still throws; only a present, empty one gives 0.
    if (Text(node, name).empty()) return 0;
    return Int(node, name);
}

float ProtocolReader::Decimal(pugi::xml_node node, const char* name) {
    const std::string text = Text(node, name);
    try {
        return Float::Parse(text);
    } catch (const std::exception& e) {
        // The exception is turned into NoResult because that is the only type ReadReply catches.
        throw NoResult{std::string("number ") + name + " of " + node.name() + ": " + e.what()};
    }
}

std::optional<std::string> ProtocolReader::Optional(pugi::xml_node node, const char* name) {
    return XmlAttr::Text(node, name);
}

void ProtocolReader::LogRejected(const std::string& failure, const std::string& reason) {
    Log::Warning(failure + ": " + reason);
}
