/*
 * Checks the player record: the values a new one starts with, a round trip through a stored file,
 * and the limits of its random look. Records are compared as text, through DumpAvatar or ToString.
 * DumpAvatar leaves out the dungeon mark, so the tests check that field on its own.
 */
#include <gtest/gtest.h>

#include "foundation/file.h"
#include "platform/engine/random.h"
#include "platform/storage/player_prefs.h"
#include "server/model/server_protocol.h"
#include "tests/server/reply_dump.h"

namespace {

using AVATAR = KOTRIL_ServerProtocol::AVATAR;

TEST(AvatarRecord, NewRecordAndItsText) {
    const AVATAR fresh;
    EXPECT_EQ(DumpAvatar(fresh), "-1: g1 exp0 v1 h-1 b-1 l-1 hr-1 gd-1 c-1 w0 d0 lo0");
    EXPECT_FALSE(fresh._dungeon);
    EXPECT_EQ(fresh.ToString(),
              "AVATAR:\ngrender:1\nhead:-1\nlegs:-1\nbody:-1\nhair:-1\ncolor:-1\ngadget:-1");
}

TEST(AvatarRecord, RecordFileKeepsEverythingButTheDungeonMark) {
    PlayerPrefs::UseMemoryStore();
    Util_File::UseTag("");
    AVATAR a;
    a._name = "Mara";
    a._id = 42;
    a._exp = 17;
    a._grender = 2;
    a._index_head = 1;
    a._index_body = 2;
    a._index_legs = 3;
    a._index_hair = 4;
    a._index_gadget = 5;
    a._index_color = 1;
    a._challenge_win = 9;
    a._challenge_lose = 8;
    a._challenge_draw = 7;
    a._online = true;
    a._gold = true;
    a._version = 1.25f;
    a._isBot = true;
    a._dungeon = true;
    auto out = Util_File::OpenWrite("avatar.bin", 1024);
    a.Write(*out);
    out->Write(99);  // whatever follows stays in place
    out->Close(true, false);

    auto in = Util_File::OpenRead("avatar.bin", true, false);
    ASSERT_TRUE(in);
    AVATAR back;
    // Set beforehand, so the check below proves that Read clears the mark and does not merely
    // leave it alone.
    back._dungeon = true;
    back.Read(*in);
    EXPECT_EQ(DumpAvatar(back), DumpAvatar(a));
    EXPECT_FALSE(back._dungeon);
    EXPECT_EQ(in->ReadInt32(), 99);
    Util_File::RemoveAllFiles(true);
}

TEST(AvatarRecord, RandomLookReachesBothEndsOfEveryRange) {
    auto lowest = std::make_unique<ScriptedRandom>();
    lowest->uniforms.assign(6, 0.0);
    Random::SetSource(std::move(lowest));
    AVATAR low;
    // Not the default of 1, so the expected "grender:1" shows that SetRandom sets this field too.
    low._grender = 2;
    low.SetRandom();
    auto highest = std::make_unique<ScriptedRandom>();
    // Just under 1, so each index lands on its top value: 8 for head, legs and body, 11 for hair,
    // 1 for color and 3 for gadget.
    highest->uniforms.assign(6, 0.999999);
    Random::SetSource(std::move(highest));
    AVATAR high;
    high.SetRandom();
    // Takes the scripted source away, so that no later test draws from it.
    Random::SetSource(nullptr);
    EXPECT_EQ(low.ToString(), "AVATAR:\ngrender:1\nhead:0\nlegs:0\nbody:0\nhair:0\ncolor:0\ngadget:0");
    EXPECT_EQ(high.ToString(), "AVATAR:\ngrender:1\nhead:8\nlegs:8\nbody:8\nhair:11\ncolor:1\ngadget:3");
}

}  // namespace
