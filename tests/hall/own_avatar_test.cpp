/*
 * Checks how the player's avatar is read from an XML reply, both through the offline store in
 * PlayerPrefs and by handing ReadReply a text directly. The results are flattened into one line of
 * text, so that a mismatch shows the fields side by side. The table starts from one complete reply
 * and alters a single attribute per row, and a refused reply has to leave the avatar exactly as it
 * was.
 */
#include "hall/own_avatar.h"

#include <gtest/gtest.h>

#include "../server/server_fixture.h"

namespace {

class OwnAvatar : public ServerFixture {};

// Leaves out _isBot and _version, which the table compares on their own. The leading number is the
// sex: 1 for "M", 2 for "F".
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
    // The first query must find nothing stored, or it would read that entry instead of the
    // built-in look.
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
    // Each stored value differs from the built-in look, so a field left over from the first query
    // would show.
    ASSERT_TRUE(KOTRIL_OwnAvatar::QueryOffline());
    EXPECT_EQ(Dump(*game->Player()->Properties()->_avatar),
              "2 hair 9 face 12 body 4 legs 2 gadget 3 colour 1 wld 5/1/2");
}

// The ten required attributes with one changed at a time.
std::string Reply(const std::string& name, const char* value) {
    const std::vector<std::pair<std::string, std::string>> full = {
        {"avatar_hair", "9"},   {"avatar_face", "12"}, {"avatar_dressup", "4"}, {"avatar_dressdown", "2"},
        {"avatar_gadget", "3"}, {"avatar_color", "1"}, {"avatar_sex", "M"},     {"avatar_win", "5"},
        {"avatar_lose", "1"},   {"avatar_draw", "2"}};
    std::string xml = "<result><avatar";
    bool replaced = false;
    for (const auto& [key, v] : full) {
        if (key == name) {
            replaced = true;
            // A null value drops the attribute from the reply.
            if (value) xml += " " + key + "=\"" + value + "\"";
        } else {
            xml += " " + key + "=\"" + v + "\"";
        }
    }
    // Names outside the ten, such as avatar_bot, are appended. With an empty name and a null value
    // nothing matches and nothing is added, which gives the complete reply.
    if (!replaced && value) xml += " " + name + "=\"" + value + "\"";
    return xml + "/></result>";
}

TEST_F(OwnAvatar, ReplyTable) {
    struct Case {
        std::string reply;
        bool ok;
        std::string after;
        bool bot = false;
        float version = 1.0f;
    };
    // Only the six indices are set to 1 by the loop below; the sex and the 0/0/0 record are what a
    // new AVATAR holds.
    const std::string before = "1 hair 1 face 1 body 1 legs 1 gadget 1 colour 1 wld 0/0/0";
    const std::string read = "1 hair 9 face 12 body 4 legs 2 gadget 3 colour 1 wld 5/1/2";
    // A missing or unreadable required attribute refuses the whole reply, while a bad optional one
    // ("maybe", "1,5") is passed over and keeps its default. Replacing the first character of the
    // expected text changes only the sex: lower-case "m" gives 2, just as "F" does.
    const std::vector<Case> cases = {
        {Reply("", nullptr), true, read},
        {Reply("avatar_sex", "m"), true, "2" + read.substr(1)},
        {Reply("avatar_sex", "F"), true, "2" + read.substr(1)},
        {Reply("avatar_bot", "TRUE"), true, read, true},
        {Reply("avatar_bot", "maybe"), true, read},
        {Reply("avatar_version", "1.5"), true, read, false, 1.5f},
        {Reply("avatar_version", "1,5"), true, read},
        {Reply("avatar_face", nullptr), false, before},
        {Reply("avatar_sex", nullptr), false, before},
        {Reply("avatar_draw", nullptr), false, before},
        {Reply("avatar_hair", "x"), false, before},
        {Reply("avatar_win", "2.5"), false, before},
        {"<result/>", false, before},
        {"<other><avatar avatar_sex=\"F\"/></other>", false, before},
        {"<result><avatar", false, before},
        {"", false, before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        KOTRIL_ServerProtocol::AVATAR a;
        // Apart from the colour, these differ from the values in the reply, so fields written
        // before a refusal would be noticed.
        a._index_hair = a._index_head = a._index_body = a._index_legs = a._index_gadget = a._index_color = 1;
        EXPECT_EQ(KOTRIL_OwnAvatar::ReadReply(c.reply, a), c.ok);
        EXPECT_EQ(Dump(a), c.after);
        EXPECT_EQ(a._isBot, c.bot);
        EXPECT_FLOAT_EQ(a._version, c.version);
    }
}

}  // namespace
