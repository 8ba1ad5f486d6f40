/*
 * Writes node trees as indented, escaped text and reads XML back through pugixml under stricter
 * rules. A tree grows from CreateRoot through AddChild and AddAttribute, float values become text
 * through FormatFloat, and Save walks the tree depth first into one string, which is returned or
 * written to a file. Load goes the other way: it hands a stored text, or its own argument, to
 * ParseSafeXml, which returns null for a refused document instead of throwing.
 */
#include "foundation/xml.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/file.h"
#include "foundation/float.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace {

// Attribute values are written between double quotes, so a quote inside one would end it early;
// element text passes false and keeps its quotes as they are.
std::string Escape(const std::string& value, bool quotes) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                if (quotes) {
                    out += "&quot;";
                    break;
                }
                [[fallthrough]];
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::unique_ptr<XmlDocument> ParseSafeXml(const std::string& text, std::string* error) {
    auto doc = std::make_unique<XmlDocument>();
    // By default pugixml drops document types and declarations silently. The two extra flags keep
    // them as nodes, which is what lets the loop below find and refuse them.
    pugi::xml_parse_result result = doc->Doc().load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_doctype | pugi::parse_declaration,
        pugi::encoding_utf8);
    if (!result) {
        if (error) *error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
        return nullptr;
    }
    bool first = true;
    for (pugi::xml_node child : doc->Doc().children()) {
        if (child.type() == pugi::node_doctype) {
            if (error) *error = "document type declarations are not accepted";
            return nullptr;
        }
        if (child.type() == pugi::node_declaration && !first) {
            if (error) *error = "XML declaration allowed only at the start of the document";
            return nullptr;
        }
        first = false;
    }
    if (!doc->Root()) {
        if (error) *error = "no document element";
        return nullptr;
    }
    return doc;
}

void Util_XML::Node::AddAttribute(const std::string& tag, const std::string& value) {
    for (const auto& [name, v] : _attributes) {
        if (name == tag)
            throw Util_XMLException("An item with the same key has already been added. Key: " + tag);
    }
    // A vector keeps the order of adding, which is the order Save writes.
    _attributes.emplace_back(tag, value);
}

void Util_XML::Node::AddAttribute(const std::string& tag, int value) {
    AddAttribute(tag, std::to_string(value));
}

void Util_XML::Node::AddAttribute(const std::string& tag, float value) {
    AddAttribute(tag, FormatFloat(value));
}

void Util_XML::Node::AddAttribute(const std::string& tag, double value) {
    // Narrowed so that doubles get the same seven-digit text as floats.
    AddAttribute(tag, static_cast<float>(value));
}

Util_XML::Node& Util_XML::Node::AddChild(const std::string& tag) {
    // Nodes are held by pointer, so the returned reference stays valid when more children are
    // added and the vector grows.
    _child.push_back(std::make_unique<Node>(tag));
    return *_child.back();
}

// Children come before the node's own text, which sits on a line of its own; read back, it carries
// the line breaks and tabs around it. Tag and attribute names are not escaped, so they must be
// valid XML names.
void Util_XML::Node::Save(std::string& ret, int tab) const {
    const std::string tabs(static_cast<std::size_t>(tab), '\t');
    ret += tabs + "<" + _tag;
    for (const auto& [name, value] : _attributes) ret += " " + name + "=\"" + Escape(value, true) + "\"";
    ret += ">\n";
    for (const auto& child : _child) child->Save(ret, tab + 1);
    ret += "\n" + tabs;
    if (!_text.empty()) ret += Escape(_text, false) + "\n" + tabs;
    ret += "</" + _tag + ">\n";
}

Util_XML::Node& Util_XML::CreateRoot(const std::string& tag) {
    // Destroys an earlier tree, along with the nodes that old references point to.
    _root = std::make_unique<Node>(tag);
    return *_root;
}

void Util_XML::Save(Util_File& f, const Node& root) {
    std::string text;
    root.Save(text, 0);
    f.Write(text);
}

std::string Util_XML::Save(const std::string& file, bool toString) {
    std::string text;
    if (_root) _root->Save(text, 0);
    if (toString) return text;
    std::unique_ptr<Util_File> f = Util_File::OpenWrite(file, 65536);
    f->Write(text);
    return f->Close(true, false);
}

std::unique_ptr<XmlDocument> Util_XML::Load(const std::string& file) {
    std::string text = file;
    if (Util_File::Exists(file, true)) {
        std::unique_ptr<Util_File> f = Util_File::OpenRead(file, true, false);
        text = f->ReadString();
        f->Close(false, false);
    }
    // The stored text must not bring its own declaration: it would then be the second one, and
    // ParseSafeXml would refuse the document.
    text = "<?xml version=\"1.0\"?>\n" + text;
    Log::Info(text);
    std::string error;
    std::unique_ptr<XmlDocument> doc = ParseSafeXml(text, &error);
    if (!doc) {
        Log::Warning(text);
        Log::Error(error);
    }
    return doc;
}

std::string Util_XML::FormatFloat(float value) {
    // Also catches negative zero.
    if (value == 0.0f) return "0";
    char buf[64];
    auto sci = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 6);
    std::string s(buf, sci.ptr);
    // The exponent is taken after rounding to seven digits, so 9999999.9 counts as 1.000000e+07.
    const int exponent = std::atoi(s.c_str() + s.find('e') + 1);
    std::string out;
    if (exponent >= 6) {
        // Seven significant digits, then zeros: never an exponent.
        const bool negative = s[0] == '-';
        std::string digits;
        for (char c : s.substr(0, s.find('e')))
            if (c >= '0' && c <= '9') digits.push_back(c);
        out = (negative ? "-" : "") + digits + std::string(static_cast<std::size_t>(exponent - 6), '0');
        // Rounded up past the largest whole number the reader takes, a value of the 32-bit range would
        // no longer read: its seven leading digits are cut instead.
        const double limit = 2147483647.0;
        // Example: 2147483520 rounds to 2147484000, above the limit, so its plain form is cut to
        // 2147483000. The +1 lets in 2147483648, the float next to the limit.
        if (std::fabs(static_cast<double>(value)) <= limit + 1 &&
            std::fabs(std::strtod(out.c_str(), nullptr)) > limit) {
            auto whole = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0);
            out.assign(buf, whole.ptr);
            for (std::size_t i = (negative ? 1 : 0) + 7; i < out.size(); ++i) out[i] = '0';
        }
        return out;
    }
    // Leaves seven significant digits: 1234.5 has exponent 3, gets three decimals as "1234.500"
    // and is trimmed to "1234.5". Small values stop at nine decimals.
    int fraction = 6 - exponent;
    if (fraction > 9) fraction = 9;
    auto fixed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, fraction);
    out.assign(buf, fixed.ptr);
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    // A tiny negative value rounds to "-0.000000000", which the trimming turns into "-0".
    if (out == "-0") out = "0";
    return out;
}
