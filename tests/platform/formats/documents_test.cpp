// XML, INI and JSON readers and the built-in resource table.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/formats/ini.h"
#include "platform/formats/json.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"

namespace {

// A value comes with a status, so a caller can tell an absent attribute from one that is present
// but unusable.
TEST(Xml, ReadsAttributesStrictly) {
    std::string error;
    auto doc = XmlDocument::Parse(
        R"(<result><error id="-3"/><deck count="x" big="99999999999" f="1.5"/>hello <b>world</b></result>)",
        &error);
    ASSERT_TRUE(doc) << error;
    pugi::xml_node root = doc->Root();
    EXPECT_STREQ(root.name(), "result");
    EXPECT_EQ(XmlAttr::Int(root.child("error"), "id").value, -3);
    pugi::xml_node deck = root.child("deck");
    EXPECT_EQ(XmlAttr::Int(deck, "count").status, ParseStatus::kMalformed);
    // 99999999999 is a well-formed number but lies beyond the int limit of 2147483647.
    EXPECT_EQ(XmlAttr::Int(deck, "big").status, ParseStatus::kOutOfRange);
    EXPECT_EQ(XmlAttr::Int(deck, "none").status, ParseStatus::kMissing);
    EXPECT_EQ(XmlAttr::Float(deck, "f").value, 1.5f);
    // pugixml returns an empty node for a child that does not exist, and reading from it counts as
    // missing, so callers can chain lookups without a check between them.
    EXPECT_EQ(XmlAttr::Int(root.child("absent"), "id").status, ParseStatus::kMissing);
    // Text from nested elements is joined in document order and the tags are dropped.
    EXPECT_EQ(XmlInnerText(root), "hello world");
}

TEST(Xml, MalformedTextGivesNoDocumentAndAReason) {
    // Empty text and text without any element are refused as well, not read as an empty document.
    for (const char* text : {"", "<result>", "<a></b>", "plain text", "<a x=\"1></a>"}) {
        // Declared inside the loop, so a reason left by an earlier case cannot pass for this one.
        std::string error;
        EXPECT_FALSE(XmlDocument::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(Xml, WritesAndReadsBack) {
    XmlDocument doc;
    pugi::xml_node root = doc.Doc().append_child("root");
    pugi::xml_node data = root.append_child("data");
    XmlAttr::Set(data, "version", 1.2);
    XmlAttr::Set(data, "id", 3);
    // Quotes, ampersand and angle brackets have to be escaped on writing, or the text would not
    // parse again.
    XmlAttr::Set(data, "name", "a&b \"c\" <d>");
    std::string text = doc.ToString();
    // The output starts without an XML declaration.
    EXPECT_EQ(text.find("<?xml"), std::string::npos);
    auto back = XmlDocument::Parse(text);
    ASSERT_TRUE(back);
    pugi::xml_node d = back->Root().child("data");
    EXPECT_EQ(XmlAttr::Text(d, "version"), "1.2");
    EXPECT_EQ(XmlAttr::Int(d, "id").value, 3);
    EXPECT_EQ(XmlAttr::Text(d, "name"), "a&b \"c\" <d>");
}

TEST(Ini, ReadsSectionsAndTellsBadValues) {
    Ini ini = Ini::Parse(
        "top = 1\n"
        "[levels]\n"
        "max = 30 ; comment\n"
        "rate = 0.5\n"
        "bad = twelve\n"
        "this line has no equals sign\n"
        "[coins]\n"
        "start=100\n"
        "start=200\n");
    // Keys above the first header belong to the section with the empty name.
    EXPECT_EQ(ini.GetInt("", "top").value, 1);
    EXPECT_EQ(ini.GetInt("levels", "max").value, 30);
    EXPECT_EQ(ini.GetFloat("levels", "rate").value, 0.5f);
    // Values are kept as text and checked when read, so this one fails here and not during
    // parsing.
    EXPECT_EQ(ini.GetInt("levels", "bad").status, ParseStatus::kMalformed);
    EXPECT_EQ(ini.GetInt("levels", "absent").status, ParseStatus::kMissing);
    EXPECT_EQ(ini.GetInt("nosection", "max").status, ParseStatus::kMissing);
    // When a key is repeated in a section, the later value wins.
    EXPECT_EQ(ini.GetInt("coins", "start").value, 200);
    EXPECT_EQ(ini.FirstErrorLine(), 6);
    // Zero means that no line failed.
    EXPECT_EQ(Ini::Parse("").FirstErrorLine(), 0);
}

TEST(Json, ParsesOrRefuses) {
    auto value = Json::Parse(R"({"games":[{"name":"x","url":"https://example.invalid/"}]})");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["games"][0]["name"], "x");
    std::string error;
    // Text that breaks off early is refused whole; no partial value comes back.
    EXPECT_FALSE(Json::Parse("{\"games\": [", &error));
    EXPECT_FALSE(error.empty());
}

TEST(Resources, EmbeddedFileIsFoundByteForByte) {
    // Binary mode keeps line endings as they are on disk, which a comparison byte for byte needs.
    std::ifstream in(std::string(KOTRIL_SOURCE_DIR) + "/resources/README.txt", std::ios::binary);
    std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that failed to open would read as empty, so this stops the test before it compares
    // nothing.
    ASSERT_FALSE(onDisk.empty());
    auto r = Resources::Load("README.txt");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Text(), onDisk);
    // A name without its extension is found too, and path gives the full name of what was matched.
    auto stem = Resources::Load("README");
    ASSERT_TRUE(stem);
    EXPECT_EQ(stem->path, "README.txt");
    // A shortened extension does not match, so the lookup is not a search by prefix.
    EXPECT_FALSE(Resources::Load("README.tx"));
    EXPECT_FALSE(Resources::Load("missing/file.txt"));
    EXPECT_FALSE(Resources::Load(""));
    EXPECT_FALSE(Resources::LoadText("missing"));
}

}  // namespace
