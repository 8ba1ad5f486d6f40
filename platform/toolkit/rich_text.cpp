/*
 * Turns marked-up text into lines of styled runs in one scan, with a stack of styles whose top is
 * the current look. Parse gathers characters into a run and cuts it at a newline or a known tag,
 * while Apply decides whether a tag is known and changes the stack. Plain and HasTags build on
 * Parse, so they agree with it on what counts as a tag.
 */
#include "platform/toolkit/rich_text.h"

#include <cstdlib>

namespace RichText {

namespace {

struct Style {
    std::optional<Color> color;
    float scale = 1;
    bool italic = false;
};

std::optional<Color> ColorNamed(const std::string& value) {
    if (value == "grey" || value == "gray") return Color{0.62f, 0.62f, 0.62f, 1};
    if (value == "red") return Color{0.9f, 0.16f, 0.12f, 1};
    if (value.size() == 7 && value[0] == '#') {
        char* end = nullptr;
        const unsigned long rgb = std::strtoul(value.c_str() + 1, &end, 16);
        if (end && *end == '\0')
            return Color{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
                         1};
    }
    return std::nullopt;
}

// Applies the tag at text[at] ("<...>") to the style stack; false when it is not a known tag.
bool Apply(const std::string& tag, std::vector<Style>& stack) {
    const Style top = stack.back();
    if (tag == "</color>" || tag == "</size>" || tag == "</i>") {
        // The bottom style is never popped, so a stray closing tag just vanishes and stack.back()
        // stays valid.
        if (stack.size() > 1) stack.pop_back();
        return true;
    }
    if (tag == "<i>") {
        Style s = top;
        s.italic = true;
        stack.push_back(s);
        return true;
    }
    const auto value = [&tag](const char* prefix) -> std::optional<std::string> {
        const std::string p = prefix;
        // Refuses an empty value. For a size tag of 9 characters, the prefix takes 6 and the
        // closing bracket 1, leaving 2 digits.
        if (tag.size() <= p.size() + 1 || tag.compare(0, p.size(), p) != 0) return std::nullopt;
        return tag.substr(p.size(), tag.size() - p.size() - 1);
    };
    if (auto v = value("<color=")) {
        auto color = ColorNamed(*v);
        if (!color) return false;
        Style s = top;
        s.color = color;
        stack.push_back(s);
        return true;
    }
    if (auto v = value("<size=")) {
        char* end = nullptr;
        const long percent = std::strtol(v->c_str(), &end, 10);
        if (v->empty() || *end != '\0' || percent <= 0 || percent > 400) return false;
        Style s = top;
        // Nested sizes multiply: 50 inside 200 gives 2 * 0.5 = 1.
        s.scale = top.scale * static_cast<float>(percent) / 100.0f;
        stack.push_back(s);
        return true;
    }
    return false;
}

}  // namespace

std::vector<Line> Parse(const std::string& text) {
    std::vector<Line> lines(1);
    std::vector<Style> stack(1);
    std::string run;
    const auto flush = [&] {
        if (run.empty()) return;
        const Style& s = stack.back();
        lines.back().push_back({run, s.color, s.scale, s.italic});
        run.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            flush();
            lines.emplace_back();
            continue;
        }
        if (c == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i, close - i + 1);
                std::vector<Style> next = stack;
                // Tried on a copy, because the pending run must be flushed with the old style
                // before the new one takes over. A refused tag leaves the stack alone, and its
                // bracket is added as an ordinary character.
                if (Apply(tag, next)) {
                    flush();
                    stack = std::move(next);
                    i = close;
                    continue;
                }
            }
        }
        run += c;
    }
    flush();
    return lines;
}

bool HasTags(const std::string& text) {
    // The search spares texts without a bracket the parse; the comparison then tells known tags
    // from brackets kept as written.
    return text.find('<') != std::string::npos && Plain(text) != text;
}

std::string Plain(const std::string& text) {
    std::string plain;
    const std::vector<Line> lines = Parse(text);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l) plain += '\n';
        for (const Run& run : lines[l]) plain += run.text;
    }
    return plain;
}

}  // namespace RichText
