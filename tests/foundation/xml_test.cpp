/*
 * Tests both halves of Util_XML: a tree of nodes that is written out as indented text and read
 * back, and small arithmetic documents run over a store of named numbers. The store is static and
 * shared by the tests, so a test clears it before filling in inputs and evaluating. Two kinds of
 * failure in these documents are kept apart: a step that cannot be worked out is logged and gives
 * 0, while a broken document, a bad variable value or a number out of range is raised to the
 * caller.
 */
#include "foundation/xml.h"

#include <gtest/gtest.h>

#include <clocale>

#include "foundation/file.h"
#include "foundation/float.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace {

TEST(XmlNodeTree, WritesIndentedTextForm) {
    Util_XML xml;
    Util_XML::Node& root = xml.CreateRoot("root");
    Util_XML::Node& data = root.AddChild("data");
    data.AddAttribute("version", 1);
    data.AddAttribute("id", 3);
    // Attributes keep the order in which they were added. A node writes its opening tag, its
    // children one tab deeper, an empty line, its own text if it has one, and then the closing
    // tag.
    EXPECT_EQ(xml.Save("", true), "<root>\n\t<data version=\"1\" id=\"3\">\n\n\t</data>\n\n</root>\n");

    Util_XML deep;
    Util_XML::Node& top = deep.CreateRoot("a");
    top.AddChild("b").AddChild("c").Text("x");
    top.AddChild("d");
    EXPECT_EQ(deep.Save("", true),
              "<a>\n\t<b>\n\t\t<c>\n\n\t\tx\n\t\t</c>\n\n\t</b>\n\t<d>\n\n\t</d>\n\n</a>\n");
}

TEST(XmlNodeTree, RefusesAnAttributeAddedTwice) {
    Util_XML::Node node("n");
    node.AddAttribute("k", "one");
    // The name alone decides: the second value differs in both content and type and is still
    // refused.
    EXPECT_THROW(node.AddAttribute("k", 2), Util_XMLException);
}

TEST(XmlNodeTree, FloatsAreWrittenPlainWithADotWhateverTheLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // setlocale may return a pointer into storage that its next call overwrites, so the name is
    // copied before the switch.
    std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // a comma locale, where installed
    // Seven significant digits at most and no exponent: 3.14159265 gives 3.141593. 2147483520
    // would round to 2147484000, above 2147483647, so it is cut to 2147483000; 2147481600 rounds
    // to 2147482000, which still fits.
    const std::pair<float, const char*> cases[] = {
        {0.5f, "0.5"},
        {9.99f, "9.99"},
        {-1.25f, "-1.25"},
        {1234567.0f, "1234567"},
        {1.5e10f, "15000000000"},
        // rounding to seven digits would pass the largest whole number the reader takes: cut instead
        {2147483520.0f, "2147483000"},
        {-2147483648.0f, "-2147483000"},
        {2147481600.0f, "2147482000"},
        {1.0e-10f, "0"},
        {0.000123456f, "0.000123456"},
        {3.14159265f, "3.141593"},
        {0.0f, "0"},
        {100.0f, "100"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(Util_XML::FormatFloat(value), text);
    Util_XML::Node node("n");
    node.AddAttribute("d", 0.1);
    std::string out;
    node.Save(out, 0);
    EXPECT_EQ(out, "<n d=\"0.1\">\n\n</n>\n");
    // The locale belongs to the whole process, so it must be put back for the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(XmlLoad, MarkupInValuesSurvivesAStoredRoundTrip) {
    Util_XML xml;
    Util_XML::Node& root = xml.CreateRoot("root");
    Util_XML::Node& entry = root.AddChild("mission");
    entry.AddAttribute("name", "A&\"<b>");
    entry.AddAttribute("score", 2.5f);
    entry.Text("1 < 2 & 3 > 2");
    const std::string stored = xml.Save("xml_roundtrip", false);
    EXPECT_FALSE(stored.empty());

    std::unique_ptr<XmlDocument> doc = Util_XML::Load("xml_roundtrip");
    ASSERT_TRUE(doc);
    pugi::xml_node mission = doc->Root().child("mission");
    EXPECT_STREQ(mission.attribute("name").value(), "A&\"<b>");
    EXPECT_FLOAT_EQ(Float::Parse(mission.attribute("score").value()), 2.5f);
    // Save puts the text on a line of its own, so it comes back with white space around it and is
    // searched for, not compared whole.
    EXPECT_NE(std::string(mission.text().get()).find("1 < 2 & 3 > 2"), std::string::npos);
    Util_File::RemoveFile("xml_roundtrip", true);
}

TEST(XmlLoad, ReadsAnUnstoredNameAsTextAndRefusesBadDocuments) {
    std::unique_ptr<XmlDocument> doc = Util_XML::Load("<root><a x=\"1\"/></root>");
    ASSERT_TRUE(doc);
    EXPECT_STREQ(doc->Root().child("a").attribute("x").value(), "1");

    LogCapture log;
    // Load puts its own declaration in front of such text, as the logged message below shows, so a
    // document that brings one has two and is refused. The last two carry a DOCTYPE, which is
    // refused even before a plain root.
    for (const char* bad : {"<root><a></root>", "not xml at all", "<?xml version=\"1.0\"?><root/>",
                            "<!DOCTYPE r [<!ENTITY e \"boom\">]><root>&e;</root>",
                            "<!DOCTYPE root SYSTEM \"file:///etc/passwd\"><root/>"})
        EXPECT_FALSE(Util_XML::Load(bad)) << bad;
    EXPECT_EQ(log.Count(LogLevel::kError), 5u);
    EXPECT_TRUE(log.Contains("<?xml version=\"1.0\"?>\nnot xml at all"));
}

// One row of the table: inputs go into the store, document is run, and expected is what the call
// returns.
struct Expression {
    const char* name;
    std::vector<std::pair<std::string, float>> inputs;
    std::string document;
    float expected;
    const char* warning;  // part of the expected warning, or null for none
};

TEST(XmlExpression, EvaluatesDocumentsOverTheStore) {
    const std::string unlock =
        "<root><extern name=\"$expPlayer\"/>"
        "<mul out=\"$result\" arg1=\"$expPlayer\" arg2=\"$ratioUnlock\"/></root>";
    // In the sub chain 10 - 3 = 7 goes into c, and 7 * 2 gives 14. "2,5" is read as 2.5. With an
    // unknown step the 7 stored beforehand as $result is not handed back: the answer is 0. Too
    // many digits with a stray character count as unresolved, not as an overflow.
    const Expression cases[] = {
        {"mul of inputs", {{"$expPlayer", 50}, {"$ratioUnlock", 0.5f}}, unlock, 25, nullptr},
        {"missing extern",
         {},
         unlock,
         0,
         "*** Cannot found variable: $expPlayer. Util_XML.Operator return 0"},
        {"literal args", {}, "<root><add out=\"$result\" arg1=\"1.5\" arg2=\"2,5\"/></root>", 4, nullptr},
        {"sub chain",
         {{"a", 10}},
         "<root><variable name=\"b\" value=\"3\"/><sub out=\"c\" arg1=\"a\" arg2=\"b\"/>"
         "<mul out=\"$result\" arg1=\"c\" arg2=\"2\"/></root>",
         14,
         nullptr},
        {"variable never overwrites",
         {{"x", 2}},
         "<root><variable name=\"x\" value=\"5\"/><add out=\"$result\" arg1=\"x\" arg2=\"0\"/></root>",
         2,
         nullptr},
        {"unknown step",
         {{"$result", 7}},
         "<root><div out=\"y\" arg1=\"1\" arg2=\"2\"/></root>",
         0,
         "*** Cannot found type: div"},
        {"unresolved argument",
         {},
         "<root><add out=\"$result\" arg1=\"abc\" arg2=\"1\"/></root>",
         0,
         "*** Cannot resolved : abc + 1: "},
        {"argument with too many digits and a stray character",
         {},
         "<root><add out=\"$result\" arg1=\"99999999999x\" arg2=\"1\"/></root>",
         0,
         "*** Cannot resolved : 99999999999x + 1: "},
        {"fraction with too many digits and a stray character",
         {},
         "<root><mul out=\"$result\" arg1=\"2\" arg2=\"1.12345678901x\"/></root>",
         0,
         "*** Cannot resolved : 2 * 1.12345678901x: "},
        {"unresolved random",
         {},
         "<root><random out=\"$result\" arg1=\"1\" arg2=\"zz\"/></root>",
         0,
         "*** Cannot resolved : random(1, zz): "},
        {"no result",
         {},
         "<root><add out=\"r\" arg1=\"1\" arg2=\"1\"/></root>",
         0,
         "*** Cannot found : $result"},
        {"random equal bounds",
         {},
         "<root><random out=\"$result\" arg1=\"3\" arg2=\"3\"/></root>",
         3,
         nullptr},
    };
    for (const Expression& c : cases) {
        Util_XML::ClearAllVariables();
        for (const auto& [name, value] : c.inputs) Util_XML::AddVariables(name, value);
        LogCapture log;
        // Failing rows expect 0, so the 1 passed as second argument does not stand in for them.
        EXPECT_FLOAT_EQ(Util_XML::ParseMathExpression(c.document, 1), c.expected) << c.name;
        if (c.warning) {
            EXPECT_TRUE(log.Contains(c.warning)) << c.name;
        } else {
            EXPECT_EQ(log.Count(LogLevel::kWarning), 0u) << c.name;
        }
    }
    // A plain number beyond the parser's range is no format error: it reaches the caller.
    Util_XML::ClearAllVariables();
    EXPECT_THROW(Util_XML::ParseMathExpression(
                     "<root><add out=\"$result\" arg1=\"99999999999\" arg2=\"1\"/></root>", 1),
                 Float::OverflowError);
    Util_XML::ClearAllVariables();
    LogCapture log;
    EXPECT_FLOAT_EQ(Util_XML::ParseMathExpression("", 7.5f), 7.5f);
    EXPECT_TRUE(log.Contains("Probabilmente Download non riuscito"));
}

TEST(XmlExpression, RandomStaysBetweenItsBounds) {
    Random::Seed(7);
    for (int i = 0; i < 50; ++i) {
        // Each pass writes $result, and a name written by two steps is an error, so the one from
        // the pass before has to go.
        Util_XML::ClearAllVariables();
        float v = Util_XML::ParseMathExpression(
            "<root><random out=\"$result\" arg1=\"10\" arg2=\"20\"/></root>", 0);
        EXPECT_GE(v, 10);
        EXPECT_LE(v, 20);
    }
}

TEST(XmlExpression, RaisesStructuralErrorsToTheCaller) {
    // The third document writes a twice; a step must not replace the value of an earlier one.
    const char* documents[] = {
        "<root><add out=\"$result\" arg1=\"1\"/></root>",  // missing attribute
        "<root><extern/></root>",                          // missing name
        "<root><add out=\"a\" arg1=\"1\" arg2=\"1\"/><add out=\"a\" arg1=\"1\" arg2=\"1\"/></root>",
        "<root><add out=\"a\"",                                         // malformed
        "<steps><add out=\"$result\" arg1=\"1\" arg2=\"1\"/></steps>",  // wrong root
    };
    for (const char* doc : documents) {
        Util_XML::ClearAllVariables();
        EXPECT_THROW(Util_XML::ParseMathExpression(doc, 1), Util_XMLException) << doc;
    }
    Util_XML::ClearAllVariables();
    // A bad literal in a variable is raised, unlike the bad argument of a step, which is logged
    // and gives 0.
    EXPECT_THROW(Util_XML::ParseMathExpression("<root><variable name=\"v\" value=\"x\"/></root>", 1),
                 Float::FormatError);
    EXPECT_THROW(
        Util_XML::ParseMathExpression("<root><add out=\"r\" arg1=\"99999999999\" arg2=\"1\"/></root>", 1),
        Float::OverflowError);
}

TEST(XmlExpression, ParseVariablesKeepsFirstValues) {
    Util_XML::ClearAllVariables();
    Util_XML::AddVariables("$difficulty", 2);
    Util_XML::ParseVariables(
        "<root><variable name=\"$difficulty\" value=\"9\"/><variable name=\"speed\" value=\"1.5\"/>"
        "<other name=\"z\" value=\"1\"/></root>");
    // The 2 added first wins over the document's 9. The other element is no variable, so z is not
    // stored and reads as 0.
    EXPECT_FLOAT_EQ(Util_XML::GetVariables("$difficulty"), 2);
    EXPECT_FLOAT_EQ(Util_XML::GetVariables("speed"), 1.5f);
    EXPECT_FLOAT_EQ(Util_XML::GetVariables("z"), 0);
    EXPECT_THROW(Util_XML::ParseVariables("<root><variable name=\"q\"/></root>"), Util_XMLException);
    EXPECT_THROW(Util_XML::ParseVariables("<root>"), Util_XMLException);
    Util_XML::ClearAllVariables();
}

}  // namespace
