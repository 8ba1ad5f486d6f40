#include "hall/own_avatar.h"

#include <gtest/gtest.h>

#include "../server/server_fixture.h"

namespace {

class OwnAvatar : public ServerFixture {};

std::string Dump(const KOTRIL_ServerProtocol::AVATAR& a) {
    return std::to_string(a._grender) + " hair " + std::to_string(a._index_hair) + " face " +
           std::to_string(a._index_head) + " body " + std::to_string(a._index_body) + " legs " +
           std::to_string(a._index_legs) + " gadget " + std::to_string(a._index_gadget) + " colour " +
           std::to_string(a._index_color) + " wld " + std::to_string(a._challenge_win) + "/" +
           std::to_string(a._challenge_lose) + "/" + std::to_string(a._challenge_draw);
}

TEST_F(OwnAvatar, FirstOfflineUseStoresTheBuiltInLookAndReadsIt) {
    Offline();
    LogOn(4);
    ASSERT_FALSE(PlayerPrefs::HasKey("user_avatar"));
    ASSERT_TRUE(KOTRIL_OwnAvatar::QueryOffline());
    EXPECT_EQ(Dump(*game->Player()->Properties()->_avatar),
              "1 hair 2 face 5 body 3 legs 1 gadget 0 colour 0 wld 0/0/0");
    EXPECT_NE(PlayerPrefs::GetString("user_avatar").find("avatar_sex=\"M\""), std::string::npos);

    // Later uses read what was stored since.
    PlayerPrefs::SetString("user_avatar",
                           "<result><avatar avatar_hair=\"9\" avatar_face=\"12\" avatar_dressup=\"4\" "
                           "avatar_dressdown=\"2\" avatar_gadget=\"3\" avatar_color=\"1\" avatar_sex=\"F\" "
                           "avatar_win=\"5\" avatar_lose=\"1\" avatar_draw=\"2\"/></result>");
    ASSERT_TRUE(KOTRIL_OwnAvatar::QueryOffline());
    EXPECT_EQ(Dump(*game->Player()->Properties()->_avatar),
              "2 hair 9 face 12 body 4 legs 2 gadget 3 colour 1 wld 5/1/2");
}

TEST_F(OwnAvatar, ReplyTable) {
    struct Case {
        std::string reply;
        bool ok;
        std::string after;
    };
    const std::string before = "1 hair 1 face 1 body 1 legs 1 gadget 1 colour 1 wld 0/0/0";
    const std::vector<Case> cases = {
        {"<result><avatar avatar_sex=\"m\"/></result>", true,
         "2 hair 1 face 1 body 1 legs 1 gadget 1 colour 1 wld 0/0/0"},
        {"<result><avatar avatar_sex=\"M\" avatar_face=\"x\" avatar_hair=\"7\"/></result>", true,
         "1 hair 7 face 1 body 1 legs 1 gadget 1 colour 1 wld 0/0/0"},
        {"<result><avatar/></result>", true, "2 hair 1 face 1 body 1 legs 1 gadget 1 colour 1 wld 0/0/0"},
        {"<result/>", false, before},
        {"<other><avatar avatar_sex=\"F\"/></other>", false, before},
        {"<result><avatar", false, before},
        {"", false, before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        KOTRIL_ServerProtocol::AVATAR a;
        a._index_hair = a._index_head = a._index_body = a._index_legs = a._index_gadget = a._index_color = 1;
        EXPECT_EQ(KOTRIL_OwnAvatar::ReadReply(c.reply, a), c.ok);
        EXPECT_EQ(Dump(a), c.after);
    }
}

}  // namespace
