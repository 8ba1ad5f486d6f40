// Both built-in text tables carry every text of the hall's boxes; a missing one shows "No text n." in a box.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/formats/resources.h"

TEST(HallTexts, BothTablesCarryTheHallsBoxTexts) {
    const int codes[] = {4,     13,    14,    15,    16,    17,    23,    25,    3111,  3112,
                         3141,  3142,  20000, 20001, 20002, 20003, 20004, 20007, 20008, 20009,
                         20010, 20014, 20015, 20016, 20019, 20032, 20033, 20034, 20035, 20132};
    for (const char* table : {"texts/en.txt", "texts/it.txt"}) {
        const std::string text = Resources::LoadText(table).value_or("");
        ASSERT_FALSE(text.empty()) << table;
        for (int code : codes) {
            const std::string head = "@" + std::to_string(code) + ";";
            std::istringstream lines(text);
            bool found = false;
            for (std::string line; std::getline(lines, line);)
                found = found || (line.rfind(head, 0) == 0 && line.size() > head.size());
            EXPECT_TRUE(found) << table << " " << code;
        }
    }
}

// Text 20014 captions the version box, the "New cards" box, the incompatible-cards box and the boxes of a
// profile that could not be read: it names the game, which fits them all, in both editions.
TEST(HallTexts, TheCaptionOfTheGamesBoxesIsTheGamesName) {
    for (const char* table : {"texts/en.txt", "texts/it.txt"}) {
        std::istringstream lines(Resources::LoadText(table).value_or(""));
        std::string name, caption;
        for (std::string line; std::getline(lines, line);) {
            auto text = [&line](const std::string& head) {
                const std::string rest = line.substr(head.size());
                return rest.substr(0, rest.find(';'));
            };
            if (line.rfind("@10000;", 0) == 0) name = text("@10000;");
            if (line.rfind("@20014;", 0) == 0) caption = text("@20014;");
        }
        EXPECT_FALSE(name.empty()) << table;
        EXPECT_EQ(caption, name) << table;
    }
}
