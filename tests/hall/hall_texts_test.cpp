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
