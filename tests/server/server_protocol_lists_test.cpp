/*
 * Checks how replies that carry challenges, ranked players, hall players and carousel players
 * become result objects. Fixture files supply full replies and short inline ones the edge cases;
 * most results are flattened to text by DumpReply and compared as a whole. The outcome "none"
 * means that the parser gave no usable result, while "xml(...)" carries the command's own message
 * for text that is not XML. The parsers do not agree on missing values, so a rule seen for one
 * list must not be assumed for another.
 */
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "server/model/server_protocol.h"
#include "tests/server/reply_dump.h"

namespace {

using P = KOTRIL_ServerProtocol;

class HallLists : public ::testing::Test {
protected:
    // Several tests feed in broken replies on purpose, so log echo is off while they run. TearDown
    // turns it on again even after a failed assertion.
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }
};

TEST_F(HallLists, Challenges) {
    // A decimal comma reads like a point; empty scores count as 0; version and date may be absent.
    EXPECT_EQ(DumpReply(P::Parse_CommandFilterMatch(ReplyFixture("matches.xml"))),
              "error 0 matches[10 42:Mara 3 v1.5 - 7:Teo 2 v1.5 2026-12-20;11 7:Teo 0 v0 - 42:Mara 0 v0 ;]");
    // An empty score is accepted as 0, but a score of "x" or a missing match id costs the whole
    // reply and not just that match. An empty matches element gives an empty list, whereas an
    // error without matches gives none.
    const struct {
        const char* reply;
        const char* expected;
    } cases[] = {
        {"<result><error id='0'/><matches/></result>", "error 0 matches[]"},
        {"<result><error id='-1'/></result>", "none"},
        {"<result><matches><match player1_id='1' player1_name='a' player2_id='2' player2_name='b' "
         "player1_score='1' player2_score='0'/></matches></result>",
         "none"},  // no match id
        {"<result><matches><match match_id='1' player1_id='1' player1_name='a' player2_id='2' "
         "player2_name='b' "
         "player1_score='x' player2_score='0'/></matches></result>",
         "none"},
        {"not a reply", "xml(Error match command)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DumpReply(P::Parse_CommandFilterMatch(c.reply)), c.expected) << c.reply;
}

TEST_F(HallLists, LeaderboardAddsTheOwnPlaceOnlyBeyondTheShownPlaces) {
    const std::string reply = ReplyFixture("leaderboard.xml");
    const auto far = P::Parse_CommandFilterClassifica(reply, 50);
    ASSERT_TRUE(far && far->_hallAvatars);
    ASSERT_EQ(far->_hallAvatars->_avatars.size(), 3u);
    // Version with a comma, an empty one and one that is no number (1, with a warning).
    EXPECT_EQ(DumpAvatar(*far->_hallAvatars->_avatars[0]),
              "5:Ada g1 exp0 v1.4 h-1 b-1 l-1 hr-1 gd-1 c-1 w90 d0 lo0");
    // An empty or unreadable version falls back to 1 here. A challenge without a version gets 0
    // instead, and the carousel rejects a reply whose version is "beta".
    EXPECT_EQ(far->_hallAvatars->_avatars[1]->_version, 1.0f);
    EXPECT_EQ(far->_hallAvatars->_avatars[2]->_version, 1.0f);
    ASSERT_TRUE(far->_hallAvatars->_userAvatar);
    EXPECT_EQ(far->_hallAvatars->_userAvatar->_id, 120);
    EXPECT_EQ(far->_hallAvatars->_userAvatar->_challenge_win, 14);

    // The entry with _id 120 is present for a limit of 50 and absent for a limit of 120, so a
    // place equal to the limit counts as already shown.
    EXPECT_FALSE(P::Parse_CommandFilterClassifica(reply, 120)->_hallAvatars->_userAvatar);
    // Without an own place in the reply the list is still returned. A player without player_wins,
    // by contrast, makes the whole reply none, as the last but one check shows.
    const auto noRank = P::Parse_CommandFilterClassifica(
        "<result><players><player player_user_id='1' player_name='a' player_wins='2'/></players></result>",
        50);
    EXPECT_EQ(DumpReply(noRank), "avatars 1");
    EXPECT_EQ(DumpReply(P::Parse_CommandFilterClassifica("<result><error id='-200'/></result>", 50)), "none");
    EXPECT_EQ(DumpReply(P::Parse_CommandFilterClassifica(
                  "<result><players><player player_user_id='1' player_name='a'/></players></result>", 50)),
              "none");
    EXPECT_EQ(DumpReply(P::Parse_CommandFilterClassifica("{", 50)), "xml(Error parse command avatar)");
}

// Entries without a name or an id are passed over one by one, but a fault in an entry that remains
// discards the complete reply.
TEST_F(HallLists, PlayerListSkipsNamelessAndIdlessEntries) {
    const auto result = P::Parse_CommandFilterAvatar(ReplyFixture("players.xml"));
    ASSERT_TRUE(result && result->_hallAvatars);
    const auto& list = result->_hallAvatars->_avatars;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(DumpAvatar(*list[0]), "5:Ada g1 exp12 v1.5 h2 b3 l4 hr1 gd5 c1 w9 d2 lo3 on bot");
    EXPECT_EQ(DumpAvatar(*list[1]), "9:Eve g2 exp30 v0 h8 b1 l2 hr0 gd3 c0 w1 d0 lo4");

    // An absent players element gives none, while an empty one gives a valid list of length 0.
    const struct {
        const char* reply;
        const char* expected;
    } cases[] = {
        {"<result><error id='0'/></result>", "none"},
        // a remaining entry without its scores
        {"<result><players><player player_id='1' player_name='a' player_sex='m' player_exp='1' "
         "player_avatar_hair='1' player_avatar_face='1' player_avatar_dressup='1' "
         "player_avatar_dressdown='1' "
         "player_avatar_gadget='1' player_color='1'/></players></result>",
         "none"},
        // a look number that is no integer
        {"<result><players><player player_id='1' player_name='a' player_sex='m' player_exp='1' "
         "player_avatar_hair='one' player_avatar_face='1' player_avatar_dressup='1' "
         "player_avatar_dressdown='1' "
         "player_avatar_gadget='1' player_color='1' player_win='0' player_draw='0' "
         "player_lose='0'/></players>"
         "</result>",
         "none"},
        {"<result><players/></result>", "avatars 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DumpReply(P::Parse_CommandFilterAvatar(c.reply)), c.expected) << c.reply;

    // Experience beyond the int range (once undefined behaviour) leaves the reply unread, like a
    // malformed number; the edges of the range still read.
    const struct {
        // The limits fit a number read as a float and then cut to an int. Floats just below
        // 2147483648 are 128 apart, so 2147483583 rounds down to 2147483520, while 2147483584 lies
        // halfway, rounds up to 2147483648 and no longer fits. On the negative side -2147483648 is
        // exact and still fits; the next float, -2147483904, does not. "12,5" is read as 12.5 and
        // cut to 12.
        const char* exp;
        // Because -1 stands for no result, a row cannot expect an experience of -1.
        int expected;  // -1: no result
    } experience[] = {
        {"2147483583", 2147483520},       {"2147483584", -1},  {"2147483647", -1}, {"99999999999", -1},
        {"-2147483648", -2147483647 - 1}, {"-2147483904", -1}, {"12,5", 12},
    };
    for (const auto& e : experience) {
        const std::string player =
            std::string("<player player_id='1' player_name='a' player_sex='m' player_exp='") + e.exp +
            "' player_avatar_hair='1' player_avatar_face='1' player_avatar_dressup='1' "
            "player_avatar_dressdown='1' player_avatar_gadget='1' player_color='1' "
            "player_win='0' player_draw='0' player_lose='0'/>";
        // Both player parsers must keep the same limits, so each row runs through the two of them.
        for (const auto& parse : {P::Parse_CommandFilterAvatar, P::Parse_CommandAvatars}) {
            const auto result = parse("<result><players>" + player + "</players></result>");
            if (e.expected == -1) {
                EXPECT_EQ(DumpReply(result), "none") << e.exp;
            } else {
                ASSERT_TRUE(result && result->_hallAvatars) << e.exp;
                ASSERT_EQ(result->_hallAvatars->_avatars.size(), 1u) << e.exp;
                EXPECT_EQ(result->_hallAvatars->_avatars[0]->_exp, e.expected) << e.exp;
            }
        }
    }
}

TEST_F(HallLists, CarouselKeepsElevenValidPlayers) {
    const auto result = P::Parse_CommandAvatars(ReplyFixture("carousel.xml"));
    ASSERT_TRUE(result && result->_hallAvatars);
    const auto& list = result->_hallAvatars->_avatars;
    ASSERT_EQ(list.size(), 11u);
    // Entry 2 has no id and is replaced by the next one; entry 4 keeps its empty name.
    EXPECT_EQ(list[1]->_id, 101);
    // The ids then rise by one per place, from 103 at index 2 to 111 at index 10, which shows that
    // the skipped entry does not use up one of the eleven places.
    EXPECT_EQ(list[2]->_id, 103);
    // A nameless player stays in the carousel, unlike in the player list above, where such an
    // entry is skipped.
    EXPECT_EQ(list[3]->_name, "");
    EXPECT_EQ(list[10]->_id, 111);
    EXPECT_EQ(list[0]->_challenge_win, 0);

    // With an error number and no players this parser returns a result that carries the number,
    // where Parse_CommandFilterAvatar returns none for the same reply.
    EXPECT_EQ(DumpReply(P::Parse_CommandAvatars("<result><error id='0'/></result>")), "error 0");
    EXPECT_EQ(DumpReply(P::Parse_CommandAvatars(
                  "<result><players><player player_id='1' player_name='a' player_sex='m' player_exp='1' "
                  "player_avatar_hair='1' player_avatar_face='1' player_avatar_dressup='1' "
                  "player_avatar_dressdown='1' player_avatar_gadget='1' player_color='1' "
                  "player_game_version='beta'/></players></result>")),
              "none");
    EXPECT_EQ(DumpReply(P::Parse_CommandAvatars("<<<")), "xml(Error commands avatar)");
}

}  // namespace
