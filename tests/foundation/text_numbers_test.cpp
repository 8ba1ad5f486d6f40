// Every text number written in the game's code has an entry in both built-in tables: a missing one shows
// "No text n." on a screen.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/formats/resources.h"

namespace {

namespace fs = std::filesystem;

// The whole numbers in text from `at`, separated by commas and spaces; `at` ends on the first other
// character.
std::vector<int> NumbersAt(const std::string& text, std::size_t& at) {
    std::vector<int> out;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        std::size_t end = at;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        out.push_back(std::stoi(text.substr(at, end - at)));
        at = end;
        while (at < text.size() && (text[at] == ',' || text[at] == ' ')) ++at;
    }
    return out;
}

// Each number the code hands to the text table, with the first file that does: getText(N), the hall's
// box of caption, text and priority numbers, tutorial pages, named text constants and label codes.
std::map<int, std::string> NumbersInTheCode() {
    struct Form {
        const char* head;
        std::size_t take;           // how many of the numbers are text numbers
        char close;                 // the character that must follow the numbers, or 0 for any
        const char* dir = nullptr;  // only in this folder, or "!folder": everywhere but there
    };
    const Form forms[] = {
        {"getText(", 1, ')'},
        // The hall's box takes caption, text and priority; the shop's takes text and priority.
        {"ShowMessageBox(", 2, ')', "!shop"},
        {"ShowMessageBox(", 1, ')', "shop"},
        {"AddTexts({", 99, '}'},
        {"_textCode = ", 1, ';'},
        {"constexpr int kText", 1, ';'}};
    std::map<int, std::string> found;
    for (const char* dir : {"foundation", "core", "server", "cards", "battle", "deck", "accounts", "hall",
                            "shop", "dungeon", "app"}) {
        const fs::path root = fs::path(KOTRIL_SOURCE_DIR) / dir;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream buffer;
            buffer << in.rdbuf();
            const std::string text = buffer.str();
            const std::string file = fs::relative(entry.path(), KOTRIL_SOURCE_DIR).string();
            for (const Form& form : forms) {
                if (form.dir &&
                    (form.dir[0] == '!' ? std::string(dir) == form.dir + 1 : std::string(dir) != form.dir))
                    continue;
                for (std::size_t at = text.find(form.head); at != std::string::npos;
                     at = text.find(form.head, at + 1)) {
                    std::size_t from = at + std::strlen(form.head);
                    // "constexpr int kTextName = N;"
                    if (form.head[0] == 'c') from = text.find("= ", from) + 2;
                    const std::vector<int> numbers = NumbersAt(text, from);
                    if (numbers.empty() || from >= text.size() || text[from] != form.close) continue;
                    for (std::size_t i = 0; i < numbers.size() && i < form.take; ++i)
                        if (numbers[i] > 0) found.emplace(numbers[i], file);
                }
            }
        }
    }
    return found;
}

std::set<int> NumbersInTable(const std::string& table) {
    std::set<int> numbers;
    std::istringstream lines(Resources::LoadText(table).value_or(""));
    const std::regex entry(R"(^@(\d+);.+)");
    std::smatch m;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, m, entry)) numbers.insert(std::stoi(m[1].str()));
    return numbers;
}

}  // namespace

TEST(TextNumbers, EveryNumberTheCodeUsesIsInBothTables) {
    const std::map<int, std::string> used = NumbersInTheCode();
    // The scan must see the code: the hall's box 7 / 13 and the match's tutorial pages at least.
    ASSERT_TRUE(used.count(7) && used.count(13) && used.count(3050)) << used.size();
    for (const char* table : {"texts/en.txt", "texts/it.txt"}) {
        const std::set<int> known = NumbersInTable(table);
        ASSERT_FALSE(known.empty()) << table;
        for (const auto& [number, file] : used)
            EXPECT_TRUE(known.count(number)) << table << ": " << number << " (" << file << ")";
    }
}

// Two lines under one number: the reader keeps one of them, so one screen shows the other's text.
TEST(TextNumbers, NoNumberHasTwoLines) {
    for (const char* table : {"texts/en.txt", "texts/it.txt"}) {
        std::istringstream lines(Resources::LoadText(table).value_or(""));
        const std::regex entry(R"(^@(\d+);)");
        std::smatch m;
        std::set<int> seen;
        for (std::string line; std::getline(lines, line);) {
            if (!std::regex_search(line, m, entry)) continue;
            EXPECT_TRUE(seen.insert(std::stoi(m[1].str())).second) << table << ": " << m[1].str();
        }
        EXPECT_GT(seen.size(), 100u) << table;
    }
}
