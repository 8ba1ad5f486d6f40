#include "accounts/bad_words.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

#include "account_fixture.h"
#include "platform/formats/resources.h"

namespace {

using BadWords = AccountScene;

TEST_F(BadWords, ValidateFindsEntriesInAnyCaseInsideAndThroughReplacements) {
    KOTRIL_BadWords::_database = {"Porco", "stronzo"};
    const struct {
        const char* word;
        bool ok;
    } cases[] = {
        {"PORCO", false}, {"xxporcoyy", false}, {"p0rco", false},   {"str0nz0", false}, {"5tronzo", false},
        {"por", true},    {"pippo", true},      {"5+r0nz0", false}, {"p0rc0", false},   {"", true},
    };
    for (const auto& c : cases) EXPECT_EQ(KOTRIL_BadWords::Validate(c.word), c.ok) << c.word;
    // Each replacement alone, then all six in one name.
    KOTRIL_BadWords::_database = {"oiaets"};
    for (const char* w : {"0iaets", "o1aets", "oi4ets", "oia3ts", "oiae+s", "oiaet5", "0143+5"})
        EXPECT_FALSE(KOTRIL_BadWords::Validate(w)) << w;
    KOTRIL_BadWords::_database.clear();
    EXPECT_TRUE(KOTRIL_BadWords::Validate("stronzo"));  // an empty (still loading) list lets all through
}

TEST_F(BadWords, ListLoadsOneEntryPerFrameAndSurvivesLoads) {
    // Only the first load makes the filter, as the boot scene does.
    Boot([made = std::make_shared<bool>(false)] {
        if (!*made) GameObject::Create("BadWords")->AddComponent<KOTRIL_BadWords>();
        *made = true;
    });
    const auto text = Resources::LoadText(KOTRIL_BadWords::kDefaultList);
    ASSERT_TRUE(text);
    std::size_t lines = 0;
    for (char c : *text) lines += c == '\n';
    EXPECT_LE(KOTRIL_BadWords::_database.size(), 2u);
    const std::size_t after = KOTRIL_BadWords::_database.size();
    driver->Step(10);
    EXPECT_EQ(KOTRIL_BadWords::_database.size(), after + 10);
    SceneManager::LoadScene("Test");
    driver->Step(150);
    ASSERT_EQ(KOTRIL_BadWords::_database.size(), lines);  // exactly once: the kept filter did not restart
    EXPECT_LT(lines, 120u);                               // loaded within two seconds at 60 frames a second
    for (const std::string& e : KOTRIL_BadWords::_database) {
        EXPECT_FALSE(e.empty());
        for (unsigned char c : e) EXPECT_TRUE(std::islower(c)) << e;
    }
    EXPECT_FALSE(KOTRIL_BadWords::Validate("Xcazzox"));
}

}  // namespace
