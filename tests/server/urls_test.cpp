/*
 * Checks how the server addresses are built from one origin and which origins may replace it.
 * SetOrigin rebuilds the derived addresses and leaves the public web pages alone; it takes https
 * and refuses plain http. SetLocalTestOrigin also takes plain http, provided IsLoopbackHttp
 * accepts the host. The addresses are static and shared by the tests in this process, so each test
 * that moves the origin has to put the earlier one back.
 */
#include "foundation/urls.h"

#include <gtest/gtest.h>

namespace {

TEST(Urls, ScriptAndContentAddressesShareTheOrigin) {
    const std::string origin = KOTRIL_Urls::Origin();
    EXPECT_EQ(KOTRIL_Urls::kServerPath, origin + "/qv/scripts/");
    EXPECT_EQ(KOTRIL_Urls::kServerPing, KOTRIL_Urls::kServerPath + "test_connection.php");
    EXPECT_EQ(KOTRIL_Urls::kText, KOTRIL_Urls::kServerPath + "text.php");
    EXPECT_EQ(KOTRIL_Urls::kCardsPath, origin + "/qvgame/cards/");
    EXPECT_EQ(KOTRIL_Urls::kCardsPathUpdate + "/update.xml", origin + "/qvgame/cards/update/update.xml");
    EXPECT_EQ(KOTRIL_Urls::kUrlBazardGfx.back(), '/');
    EXPECT_EQ(KOTRIL_Urls::kGameProperties, origin + "/qvgame/~files/~developer/~shared/KOTRIL_Config.txt");
    EXPECT_EQ(KOTRIL_Urls::kFAQ, KOTRIL_Urls::kSitoUfficiale);
    // Searching backwards from position 0 can match at the very start and nowhere else, which
    // makes this a prefix test.
    EXPECT_EQ(origin.rfind("https://", 0), 0u);
}

TEST(Urls, SetOriginMovesEveryServerAddressButNotTheWebPages) {
    const std::string before = KOTRIL_Urls::Origin();
    const std::string page = KOTRIL_Urls::kFacebookPage;
    // A refused origin must leave the current one untouched, not half replaced.
    EXPECT_FALSE(KOTRIL_Urls::SetOrigin("http://127.0.0.1:8080"));
    EXPECT_EQ(KOTRIL_Urls::Origin(), before);

    // The trailing slash is dropped before the paths are appended; otherwise the login address
    // would contain "4443//qv".
    ASSERT_TRUE(KOTRIL_Urls::SetOrigin("https://127.0.0.1:4443/"));
    EXPECT_EQ(KOTRIL_Urls::kLogin, "https://127.0.0.1:4443/qv/scripts/login.php");
    EXPECT_EQ(KOTRIL_Urls::kBotCards, "https://127.0.0.1:4443/qv/scripts/get_bots_cards.php");
    EXPECT_EQ(KOTRIL_Urls::kNewsUrl, "https://127.0.0.1:4443/qvgame/news.xml");
    EXPECT_EQ(KOTRIL_Urls::kAdministratorMessagePath, "https://127.0.0.1:4443/qvgame/");
    EXPECT_EQ(KOTRIL_Urls::kFacebookPage, page);
    ASSERT_TRUE(KOTRIL_Urls::SetOrigin(before));
    EXPECT_EQ(KOTRIL_Urls::kLogin, before + "/qv/scripts/login.php");
}

TEST(Urls, PlainHttpOnlyForATestServerOnThisComputer) {
    const struct {
        const char* origin;
        bool loopback;
    } cases[] = {
        {"http://127.0.0.1:8080", true},
        {"http://localhost", true},
        {"http://LocalHost:80/", true},
        {"http://[::1]:9000", true},
        {"https://127.0.0.1", false},  // https needs no exception
        {"http://127.0.0.2", false},
        {"http://127.0.0.1.example.com", false},
        {"http://localhost@example.com", false},
        {"http://127.0.0.1:80@example.com", false},
        {"http://example.com", false},
        {"http://127.0.0.1:http", false},
        {"http://[::1]x", false},
        {"ftp://127.0.0.1", false},
    };
    const std::string before = KOTRIL_Urls::Origin();
    for (const auto& c : cases) {
        EXPECT_EQ(KOTRIL_Urls::IsLoopbackHttp(c.origin), c.loopback) << c.origin;
        const bool https = std::string_view(c.origin).substr(0, 8) == "https://";
        EXPECT_EQ(KOTRIL_Urls::SetLocalTestOrigin(c.origin), c.loopback || https) << c.origin;
        if (!c.loopback && !https) {
            EXPECT_EQ(KOTRIL_Urls::Origin(), before) << c.origin;
        }
        // Restored after every row, so that the comparison with the earlier origin holds for the
        // next refused one.
        ASSERT_TRUE(KOTRIL_Urls::SetOrigin(before));
    }
    ASSERT_TRUE(KOTRIL_Urls::SetLocalTestOrigin("http://127.0.0.1:8080/"));
    EXPECT_EQ(KOTRIL_Urls::kLogin, "http://127.0.0.1:8080/qv/scripts/login.php");
    ASSERT_TRUE(KOTRIL_Urls::SetOrigin(before));
}

}  // namespace
