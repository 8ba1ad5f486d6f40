/*
 * Searches texts for several keywords at once and checks that the full list, the yes/no answer and
 * the first match agree for each table case. A second test changes the keywords of a live search
 * object, which finds nothing until it has some.
 */
#include "foundation/string_search.h"

#include <gtest/gtest.h>

namespace {

using Util_StringSearch::StringSearch;
using Util_StringSearch::StringSearchResult;
using Results = std::vector<StringSearchResult>;

// Matches are ordered by where they end, and on a tie the longer keyword comes first. In "ushers",
// "she" and "he" both end at index 3, ahead of "hers" at 5.
TEST(StringSearch, FindsOverlappingKeywordsInEndOrder) {
    struct Case {
        std::vector<std::string> keywords;
        std::string text;
        Results all;
    };
    const Case cases[] = {
        {{"he", "she", "his", "hers"}, "ushers", {{1, "she"}, {2, "he"}, {2, "hers"}}},
        {{"he", "she", "his", "hers"}, "nothing here", {{8, "he"}}},
        {{"he", "she"}, "xyz", {}},
        {{"ab", "ab"}, "abab", {{0, "ab"}, {2, "ab"}}},
        {{"a", "aa"}, "aaa", {{0, "a"}, {0, "aa"}, {1, "a"}, {1, "aa"}, {2, "a"}}},
        {{"He"}, "he He", {{3, "He"}}},
        // positions count 16-bit units: "é" is one, the emoji two
        {{"cat"},
         "\xc3\xa9\xf0\x9f\x98\x80"
         "cat",
         {{3, "cat"}}},
        {{"\xc3\xa9t\xc3\xa9"}, "l'\xc3\xa9t\xc3\xa9", {{2, "\xc3\xa9t\xc3\xa9"}}},
    };
    for (const Case& c : cases) {
        StringSearch search(c.keywords);
        EXPECT_EQ(search.FindAll(c.text), c.all) << c.text;
        EXPECT_EQ(search.ContainsAny(c.text), !c.all.empty()) << c.text;
        EXPECT_EQ(search.FindFirst(c.text), c.all.empty() ? StringSearchResult::Empty() : c.all.front())
            << c.text;
    }
}

TEST(StringSearch, KeywordsCanBeSetLater) {
    StringSearch search;
    EXPECT_FALSE(search.ContainsAny("ushers"));
    EXPECT_EQ(search.FindFirst("ushers").Index(), -1);
    search.Keywords({"sh"});
    EXPECT_EQ(search.FindFirst("ushers"), StringSearchResult(1, "sh"));
    // The new set replaces the old one: had "sh" been kept, its match at 1 would be listed before
    // "rs".
    search.Keywords({"rs"});
    EXPECT_EQ(search.FindAll("ushers"), (Results{{4, "rs"}}));
}

}  // namespace
