// The built-in offline card lists: every line is a whole card the game can add, named by a text both
// tables hold.
#include <gtest/gtest.h>

#include <set>

#include "core/records/card_properties.h"
#include "platform/engine/log.h"
#include "platform/formats/resources.h"

namespace {

using CardType = KOTRIL_CardProperties::AAcard_Type;
using Grender = KOTRIL_CardProperties::AAcard_Grender;

// Splits a text at its newlines; a missing file fails the check and gives no lines. A final
// newline would yield one more, empty line, which is why card lists must not end in one. The text
// tables pass false to skip that rule.
std::vector<std::string> Lines(const std::string& path, bool cardList = true) {
    const auto text = Resources::LoadText(path);
    EXPECT_TRUE(text) << path;
    std::vector<std::string> out;
    if (!text) return out;
    if (cardList) {
        EXPECT_FALSE(text->empty() || text->back() == '\n') << path << " must end without a newline";
    }
    std::size_t start = 0;
    // The <= lets the last line through when no newline follows it. For "a\nb" the starts are 0
    // and 2, then 4, which is past the size of 3 and ends the loop.
    while (start <= text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        out.push_back(text->substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::set<int> TableCodes(const std::string& path) {
    std::set<int> codes;
    for (const std::string& line : Lines(path, false))
        if (line.size() > 1 && line[0] == '@') codes.insert(std::atoi(line.c_str() + 1));
    return codes;
}

TEST(CardLists, EveryLineIsAWholeCardNamedInBothTables) {
    Log::SetEcho(false);
    const std::set<int> en = TableCodes("texts/en.txt");
    const std::set<int> it = TableCodes("texts/it.txt");
    struct List {
        const char* path;
        std::size_t min, max;
    };
    // Equal limits fix the number of lines exactly, as for the seven black cards.
    const List lists[] = {{"Xmls/cards/common", 10, 14},   {"Xmls/cards/rare", 5, 8},
                          {"Xmls/cards/super_rare", 5, 8}, {"Xmls/cards/special", 8, 12},
                          {"Xmls/cards/black", 7, 7},      {"Xmls/cards/booster_pack", 3, 3},
                          {"Xmls/cards/legendary", 4, 4}};
    std::set<int> categories;
    // Counts up with the black list, whose lines must follow the order of the enum without a gap
    // or a repeat.
    int expectedBlack = static_cast<int>(CardType::kBlack_Caos);
    for (const auto& list : lists) {
        const auto lines = Lines(list.path);
        EXPECT_GE(lines.size(), list.min) << list.path;
        EXPECT_LE(lines.size(), list.max) << list.path;
        for (const std::string& line : lines) {
            SCOPED_TRACE(line);
            ASSERT_EQ(line.find("@@"), std::string::npos);
            // Seventeen fields: a full line of eighteen, digital flag included, less the id.
            // Without the "@1" put in front below, the kind would stand where the id is read.
            ASSERT_EQ(std::count(line.begin(), line.end(), '@'), 17);  // no id: it is given when added
            KOTRIL_CardProperties card;
            ASSERT_NE(card.InitFromString("@1" + line), -1);
            const int name = std::stoi(card._name);
            EXPECT_TRUE(en.count(name) && it.count(name)) << "text " << name;
            const int type = static_cast<int>(card.Type());
            // A std::string, so that the comparisons below look at the characters and not at
            // pointers.
            const std::string path = list.path;
            if (path == "Xmls/cards/black") {
                EXPECT_EQ(type, expectedBlack++);
                EXPECT_EQ(card.Grender(), Grender::kBlack);
                EXPECT_GT(card._feeding_count_bread, 0);
                EXPECT_EQ(card._feeding_count_bread, card._feeding_count_water);
            } else if (path == "Xmls/cards/booster_pack") {
                EXPECT_EQ(card.Grender(), Grender::kBustine);
                EXPECT_TRUE(card._attack == 3 || card._attack == 5);
                // A booster pack keeps a text number in its defence field, so it has to exist in
                // both tables like the name.
                EXPECT_TRUE(en.count(card._defence) && it.count(card._defence))
                    << "description " << card._defence;
            } else if (path == "Xmls/cards/special") {
                EXPECT_EQ(card.Grender(), Grender::kSpecial);
                EXPECT_TRUE(type >= 7 && type <= 41);
            } else {
                EXPECT_TRUE(card.Grender() == Grender::kMale || card.Grender() == Grender::kFemale);
                EXPECT_TRUE(type >= 1 && type <= 6);
                if (path == "Xmls/cards/common") categories.insert(type);
            }
        }
    }
    // The common list as a whole must cover all six animal types.
    EXPECT_EQ(categories.size(), 6u);
    Log::SetEcho(true);
}

}  // namespace
