/*
 * Checks which names are turned into paths under the data folder: Resolve takes a single file
 * name, ResolvePath a relative path with folders in it. The root is static, so the test saves it
 * first and puts it back last.
 */
#include "platform/storage/data_folder.h"

#include <gtest/gtest.h>

TEST(DataFolder, NamesFromOutsideStayInside) {
    auto previous = DataFolder::Root();
    DataFolder::SetRoot("/tmp/kotril-root");
    // Two dots are refused only as a whole name or path part, so "..a" passes.
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {
        {"a.png", true},   {"download.bin", true}, {"..a", true},  {"../a", false},
        {"/etc/x", false}, {"a/../../b", false},   {"", false},    {"..", false},
        {".", false},      {"a\\b", false},        {"a/b", false},
    };
    for (const Case& c : cases) {
        auto p = DataFolder::Resolve(c.name);
        EXPECT_EQ(p.has_value(), c.accepted) << c.name;
        if (p) {
            EXPECT_EQ(p->parent_path(), "/tmp/kotril-root") << c.name;
        }
    }
    // The length is given because a plain literal would stop at the zero byte and leave just "a".
    std::string withNul("a\0b", 3);
    EXPECT_FALSE(DataFolder::Resolve(withNul));
    EXPECT_EQ(DataFolder::ResolvePath("pictures/a.png"),
              std::filesystem::path("/tmp/kotril-root/pictures/a.png"));
    for (const char* bad : {"pictures/../../x", "/pictures/a.png", "pictures/", "a//b"})
        EXPECT_FALSE(DataFolder::ResolvePath(bad)) << bad;
    DataFolder::SetRoot(previous);
}
