#pragma once
// XML documents on pugixml. Parsing never throws: a malformed text gives no document and the parser's
// message. Attribute reads go through the strict number helper; writes never depend on the locale.
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "platform/formats/number.h"

class XmlDocument {
public:
    XmlDocument() = default;

    // nullptr on malformed text (or text without a document element); `error` gets "message at offset N".
    static std::unique_ptr<XmlDocument> Parse(std::string_view text, std::string* error = nullptr);

    pugi::xml_document& Doc() { return _doc; }
    const pugi::xml_document& Doc() const { return _doc; }
    pugi::xml_node Root() const { return _doc.document_element(); }

    // Indented with a tab per level, no XML declaration.
    std::string ToString() const;

private:
    pugi::xml_document _doc;
};

class XmlAttr {
public:
    static std::optional<std::string> Text(pugi::xml_node node, const char* name);
    static Parsed<int> Int(pugi::xml_node node, const char* name);
    static Parsed<float> Float(pugi::xml_node node, const char* name);
    static Parsed<double> Double(pugi::xml_node node, const char* name);
    static Parsed<bool> Bool(pugi::xml_node node, const char* name);

    static void Set(pugi::xml_node node, const char* name, std::string_view value);
    static void Set(pugi::xml_node node, const char* name, int value);
    static void Set(pugi::xml_node node, const char* name, double value);
};

// The text content of a node and all its descendants, in document order.
std::string XmlInnerText(pugi::xml_node node);
