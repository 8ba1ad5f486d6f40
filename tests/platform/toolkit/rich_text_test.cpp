// Markup in texts: the runs and their looks, and what is left as written.
#include "platform/toolkit/rich_text.h"

#include <gtest/gtest.h>

namespace {

// "grey:text@0.9" style dump of each line's runs, lines joined by " | ".
std::string Dump(const std::string& text) {
    std::string out;
    const auto lines = RichText::Parse(text);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l) out += " | ";
        for (const auto& run : lines[l]) {
            out += "[";
            if (run.color) out += run.color->r > 0.8f ? "red:" : "grey:";
            if (run.italic) out += "i:";
            out += run.text;
            if (run.scale != 1) out += "@" + std::to_string(static_cast<int>(run.scale * 100 + 0.5f));
            out += "]";
        }
    }
    return out;
}

TEST(RichText, TagsBecomeRunsAndUnknownOnesStayAsWritten) {
    const struct {
        const char* text;
        const char* runs;
        bool tags;
    } cases[] = {
        {"plain", "[plain]", false},
        {"a <color=grey>b</color> c", "[a ][grey:b][ c]", true},
        {"<size=80>x\n<color=red>y</color></size>", "[x@80] | [red:y@80]", true},
        {"<size=90><i>z</i></size>", "[i:z@90]", true},
        {"2 < 3 and <b>bold</b>", "[2 < 3 and <b>bold</b>]", false},
        {"<color=blue>q</color>", "[<color=blue>q]", true},  // its closing tag is still a known one
        {"<size=abc>n", "[<size=abc>n]", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Dump(c.text), c.runs) << c.text;
        EXPECT_EQ(RichText::HasTags(c.text), c.tags) << c.text;
    }
    EXPECT_EQ(RichText::Plain("<size=90>{a}\n<color=grey>b</color></size>"), "{a}\nb");
}

}  // namespace
