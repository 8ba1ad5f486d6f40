#pragma once
// A small XML node tree written as indented text (optionally kept as a record file), a loader for such
// texts, and a program-wide store of float variables with an evaluator of small expression documents.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/formats/xml.h"

class Util_File;

// Duplicate outputs or attributes, missing attributes, malformed documents and a wrong root element.
class Util_XMLException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Util_XML {
public:
    enum class OPERATOR { kVariable = 0, kExtern = 1, kMul = 2, kAdd = 3, kSub = 4, kRandom = 5 };

    class Node {
    public:
        explicit Node(std::string tag) : _tag(std::move(tag)) {}

        const std::string& Tag() const { return _tag; }
        const std::string& Text() const { return _text; }
        void Text(std::string text) { _text = std::move(text); }

        // Adding a name twice throws Util_XMLException.
        void AddAttribute(const std::string& tag, const std::string& value);
        void AddAttribute(const std::string& tag, const char* value) {
            AddAttribute(tag, std::string(value));
        }
        void AddAttribute(const std::string& tag, int value);
        void AddAttribute(const std::string& tag, float value);
        void AddAttribute(const std::string& tag, double value);
        Node& AddChild(const std::string& tag);

        void Save(std::string& ret, int tab) const;

    private:
        std::string _tag;
        std::vector<std::pair<std::string, std::string>> _attributes;
        std::vector<std::unique_ptr<Node>> _child;
        std::string _text;
    };

    Node& CreateRoot(const std::string& tag);
    static void Save(Util_File& f, const Node& root);
    // With toString the text itself; otherwise the text is stored as a record and its stored form returned.
    std::string Save(const std::string& file, bool toString);
    // A stored record of that name, or else the name itself read as XML; no document when malformed.
    static std::unique_ptr<XmlDocument> Load(const std::string& file);

    // "." whatever the locale, plain notation, at most 7 significant and 9 fraction digits.
    static std::string FormatFloat(float value);

    static void ClearAllVariables();
    static void AddVariables(const std::string& name, float value);
    static float GetVariables(const std::string& name);
    static bool HasVariable(const std::string& name);
    static void ParseVariables(const std::string& buffer);
    static float ParseMathExpression(const std::string& buffer, float default_value);

private:
    std::unique_ptr<Node> _root;

    static inline std::map<std::string, OPERATOR> _operators;
    static inline std::map<std::string, float> OperatorsVariables;
};

// Parses outside XML: no DTD is accepted and only the predefined entities are expanded.
std::unique_ptr<XmlDocument> ParseSafeXml(const std::string& text, std::string* error);
