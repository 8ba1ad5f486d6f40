/*
 * Loads and saves pugixml documents and gives typed access to attributes. Typed reads go through
 * Text and then Number, and the numeric Set overloads format with Number before handing over to
 * the text overload. XmlInnerText walks a subtree without recursion, so deep nesting does not use
 * up the stack.
 */
#include "platform/formats/xml.h"

#include <sstream>

std::unique_ptr<XmlDocument> XmlDocument::Parse(std::string_view text, std::string* error) {
    auto doc = std::make_unique<XmlDocument>();
    pugi::xml_parse_result result =
        doc->_doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        if (error) *error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
        return nullptr;
    }
    // Ensures that Root() of a freshly parsed document is a real element.
    if (!doc->_doc.document_element()) {
        if (error) *error = "no document element";
        return nullptr;
    }
    return doc;
}

std::string XmlDocument::ToString() const {
    std::ostringstream out;
    _doc.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

std::optional<std::string> XmlAttr::Text(pugi::xml_node node, const char* name) {
    pugi::xml_attribute attr = node.attribute(name);
    // An attribute that is present but empty gives "", not nullopt; the numeric readers report
    // both as kMissing.
    if (!attr) return std::nullopt;
    return std::string(attr.value());
}

Parsed<int> XmlAttr::Int(pugi::xml_node node, const char* name) {
    return Number::ParseOptionalInt(Text(node, name));
}
Parsed<float> XmlAttr::Float(pugi::xml_node node, const char* name) {
    return Number::ParseOptionalFloat(Text(node, name));
}
Parsed<double> XmlAttr::Double(pugi::xml_node node, const char* name) {
    return Number::ParseOptionalDouble(Text(node, name));
}
Parsed<bool> XmlAttr::Bool(pugi::xml_node node, const char* name) {
    std::optional<std::string> text = Text(node, name);
    return text ? Number::ParseBool(*text) : Parsed<bool>{};
}

void XmlAttr::Set(pugi::xml_node node, const char* name, std::string_view value) {
    pugi::xml_attribute attr = node.attribute(name);
    // Reusing an existing attribute keeps its position and avoids a second one with the same name.
    if (!attr) attr = node.append_attribute(name);
    // A string_view need not be terminated, so a temporary string supplies the NUL that set_value
    // relies on.
    attr.set_value(std::string(value).c_str());
}

void XmlAttr::Set(pugi::xml_node node, const char* name, int value) {
    Set(node, name, Number::Write(value));
}
void XmlAttr::Set(pugi::xml_node node, const char* name, double value) {
    // Seven significant digits are kept, so 0.123456789 is stored as "0.1234568".
    Set(node, name, Number::Write(value, 7));
}

std::string XmlInnerText(pugi::xml_node node) {
    std::string out;
    // Goes down to children first, then on to siblings. For <a>x<b>y</b>z</a> it takes x, enters b
    // for y, climbs back to b, moves on to z and returns "xyz".
    for (pugi::xml_node n = node.first_child(); n;) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != node && !n.next_sibling()) n = n.parent();
        // Climbing stops at the starting node, so text from its own siblings is never added.
        if (!n || n == node) break;
        n = n.next_sibling();
    }
    return out;
}
