// The variable store and the expression evaluator of Util_XML.
#include <optional>

#include "foundation/float.h"
#include "foundation/xml.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace {

// Used only for the warning about unresolved operands, which is reached for mul, add and sub
// alone, so the default stands for sub.
const char* OperatorSign(Util_XML::OPERATOR op) {
    switch (op) {
        case Util_XML::OPERATOR::kMul:
            return " * ";
        case Util_XML::OPERATOR::kAdd:
            return " + ";
        default:
            return " - ";
    }
}

// A variable's value, or else the text read as a number. A text that is no number leaves the message.
std::optional<float> Resolve(const std::string& text, std::string& message) {
    // Variables win over numbers: a variable named "2" would replace the literal 2.
    if (Util_XML::HasVariable(text)) return Util_XML::GetVariables(text);
    try {
        return Float::Parse(text);
    } catch (const Float::FormatError& e) {
        message = e.what();
        return std::nullopt;
    }
}

// An attribute that is present but empty is returned as an empty string; only an absent one
// throws.
std::string Attribute(pugi::xml_node node, const char* name) {
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr)
        throw Util_XMLException("Missing attribute \"" + std::string(name) + "\" in <" + node.name() + ">");
    return attr.value();
}

std::unique_ptr<XmlDocument> ParseDocument(const std::string& buffer) {
    std::string error;
    std::unique_ptr<XmlDocument> doc = ParseSafeXml(buffer, &error);
    if (!doc) throw Util_XMLException("Malformed XML: " + error);
    return doc;
}

// Stricter than AddVariables: a computed output may not reuse an existing name, whether it came
// from an earlier step or from an earlier document.
void DefineOutput(const std::string& out, float value) {
    if (Util_XML::HasVariable(out)) {
        throw Util_XMLException("An item with the same key has already been added. Key: " + out);
    }
    Util_XML::AddVariables(out, value);
}

}  // namespace

void Util_XML::ClearAllVariables() {
    OperatorsVariables.clear();
}

void Util_XML::AddVariables(const std::string& name, float value) {
    // emplace leaves an existing entry alone, so the first value given to a name stays until
    // ClearAllVariables.
    OperatorsVariables.emplace(name, value);
}

float Util_XML::GetVariables(const std::string& name) {
    auto it = OperatorsVariables.find(name);
    // An unknown name reads as 0, the same as a stored 0; HasVariable tells them apart.
    return it == OperatorsVariables.end() ? 0.0f : it->second;
}

bool Util_XML::HasVariable(const std::string& name) {
    return OperatorsVariables.count(name) > 0;
}

void Util_XML::ParseVariables(const std::string& buffer) {
    std::unique_ptr<XmlDocument> doc = ParseDocument(buffer);
    // A well-formed document with another root is ignored silently, while malformed XML throws.
    if (std::string(doc->Root().name()) != "root") return;
    for (pugi::xml_node step : doc->Root().children("variable")) {
        const std::string name = Attribute(step, "name");
        // A text that is no number throws here, and the variables added before it stay in the
        // store.
        const float value = Float::Parse(Attribute(step, "value"));
        AddVariables(name, value);
    }
}

// Runs the steps in document order against the shared store and returns the variable "$result".
// With hp defined as 10, a mul step with arg1 "hp", arg2 "2" and out "$result" gives 20. The store
// outlives the call, so evaluating the same document again throws on its first repeated output
// unless ClearAllVariables runs in between.
float Util_XML::ParseMathExpression(const std::string& buffer, float default_value) {
    if (_operators.empty()) {
        _operators = {{"variable", OPERATOR::kVariable}, {"extern", OPERATOR::kExtern},
                      {"mul", OPERATOR::kMul},           {"add", OPERATOR::kAdd},
                      {"sub", OPERATOR::kSub},           {"random", OPERATOR::kRandom}};
    }
    // Only an empty buffer yields default_value; the later failures return 0 or throw.
    if (buffer.empty()) {
        Log::Warning(
            "*** Errore buffer per operazione matematica vuoto. Probabilmente Download non riuscito.");
        return default_value;
    }
    std::unique_ptr<XmlDocument> doc = ParseDocument(buffer);
    if (std::string(doc->Root().name()) != "root") {
        throw Util_XMLException("Root element is <" + std::string(doc->Root().name()) + ">, not <root>");
    }
    for (pugi::xml_node step : doc->Root().children()) {
        // Text between the steps is no operation and must not reach the operator lookup.
        if (step.type() != pugi::node_element) continue;
        auto op = _operators.find(step.name());
        if (op == _operators.end()) {
            Log::Warning(std::string("*** Cannot found type: ") + step.name());
            // Stops at once; outputs of the steps before this one remain in the store.
            return 0.0f;
        }
        switch (op->second) {
            case OPERATOR::kVariable: {
                const std::string name = Attribute(step, "name");
                const float value = Float::Parse(Attribute(step, "value"));
                AddVariables(name, value);
                break;
            }
            case OPERATOR::kExtern: {
                const std::string name = Attribute(step, "name");
                // An extern step computes nothing. It states that the caller must have supplied
                // this variable, and ends the evaluation early when it is not there.
                if (!HasVariable(name)) {
                    Log::Warning("*** Cannot found variable: " + name + ". Util_XML.Operator return 0");
                    return 0.0f;
                }
                break;
            }
            case OPERATOR::kMul:
            case OPERATOR::kAdd:
            case OPERATOR::kSub: {
                const std::string out = Attribute(step, "out");
                const std::string arg1 = Attribute(step, "arg1");
                const std::string arg2 = Attribute(step, "arg2");
                std::string message;
                std::optional<float> a = Resolve(arg1, message);
                // The second operand is tried only when the first resolved, so the message belongs
                // to the operand that failed first.
                std::optional<float> b = a ? Resolve(arg2, message) : std::nullopt;
                if (!a || !b) {
                    Log::Warning("*** Cannot resolved : " + arg1 + OperatorSign(op->second) + arg2 + ": " +
                                 message);
                    return 0.0f;
                }
                const float result = op->second == OPERATOR::kMul   ? *a * *b
                                     : op->second == OPERATOR::kAdd ? *a + *b
                                                                    : *a - *b;
                DefineOutput(out, result);
                break;
            }
            case OPERATOR::kRandom: {
                const std::string out = Attribute(step, "out");
                const std::string arg1 = Attribute(step, "arg1");
                const std::string arg2 = Attribute(step, "arg2");
                std::string message;
                std::optional<float> a = Resolve(arg1, message);
                std::optional<float> b = a ? Resolve(arg2, message) : std::nullopt;
                if (!a || !b) {
                    Log::Warning("*** Cannot resolved : random(" + arg1 + ", " + arg2 + "): " + message);
                    return 0.0f;
                }
                // The drawn value is stored, so later steps that name this output all use the same
                // draw.
                DefineOutput(out, Random::Normal(*a, *b, 0.6f));
                break;
            }
        }
    }
    // Since the store is shared, a "$result" left by an earlier document also passes this check.
    if (!HasVariable("$result")) {
        Log::Warning("*** Cannot found : $result");
        return 0.0f;
    }
    return GetVariables("$result");
}
