#include "server/urls.h"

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
    EXPECT_EQ(origin.rfind("https://", 0), 0u);
}

TEST(Urls, SetOriginMovesEveryServerAddressButNotTheWebPages) {
    const std::string before = KOTRIL_Urls::Origin();
    const std::string page = KOTRIL_Urls::kFacebookPage;
    EXPECT_FALSE(KOTRIL_Urls::SetOrigin("http://127.0.0.1:8080"));
    EXPECT_EQ(KOTRIL_Urls::Origin(), before);

    ASSERT_TRUE(KOTRIL_Urls::SetOrigin("https://127.0.0.1:4443/"));
    EXPECT_EQ(KOTRIL_Urls::kLogin, "https://127.0.0.1:4443/qv/scripts/login.php");
    EXPECT_EQ(KOTRIL_Urls::kBotCards, "https://127.0.0.1:4443/qv/scripts/get_bots_cards.php");
    EXPECT_EQ(KOTRIL_Urls::kNewsUrl, "https://127.0.0.1:4443/qvgame/news.xml");
    EXPECT_EQ(KOTRIL_Urls::kAdministratorMessagePath, "https://127.0.0.1:4443/qvgame/");
    EXPECT_EQ(KOTRIL_Urls::kFacebookPage, page);
    ASSERT_TRUE(KOTRIL_Urls::SetOrigin(before));
    EXPECT_EQ(KOTRIL_Urls::kLogin, before + "/qv/scripts/login.php");
}

}  // namespace
