// The purchase record in stored preferences: what is written reads back the same, an entry that does not
// read is left out with a log line, and a record that does not read at all is set aside untouched (never
// written over) while a new one starts.
#include "shop/pieces/purchase_record.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

namespace {

using Record = KOTRIL_PurchaseRecord;

std::string Dump(const std::vector<Record::Entry>& entries) {
    std::string out;
    for (const Record::Entry& e : entries) {
        out += std::to_string(e.id) + " p" + std::to_string(e.player) + " " + Record::Name(e.kind) + " " +
               Record::Name(e.step) + " " + std::to_string(e.coins) + " [" + e.offer + "] [" + e.product +
               "] deck=" + std::to_string(e.deck.size()) +
               " before=" + (e.before ? std::to_string(*e.before) : "-") + (e.sent ? " sent" : "") + ";";
    }
    return out;
}

TEST(PurchaseRecord, WhatIsStoredReadsBackTheSame) {
    PlayerPrefs::UseMemoryStore();
    std::vector<Record::Entry> entries(4);
    entries[0] = {4,
                  7,
                  Record::Kind::kCard,
                  Record::Step::kGrant,
                  135,
                  "@101@m@4501@l@bear@\"<&>",
                  "",
                  {"1", "2", "3"},
                  1000,
                  false};
    entries[1] = {
        5, 7, Record::Kind::kPack, Record::Step::kPaid, 300, "@113@x@4542@ct", "", {}, std::nullopt, true};
    entries[2] = {6,   -1,  Record::Kind::kCredit, Record::Step::kCredit, 500, "", "bag.coins.small", {},
                  -20, true};
    entries[3] = {8,  7,   Record::Kind::kStreak, Record::Step::kStreak, 40, "2026/12/27 00:00:00;2", "", {},
                  {}, true};
    Record::Store(entries);
    EXPECT_EQ(Dump(Record::Load()), Dump(entries));
    EXPECT_EQ(Record::NextId(entries), 9);
    Record::Store({});
    EXPECT_FALSE(PlayerPrefs::HasKey(Record::kKey));
    EXPECT_TRUE(Record::Load().empty());
}

TEST(PurchaseRecord, WhatDoesNotReadIsLeftOutOrSetAside) {
    PlayerPrefs::UseMemoryStore();
    LogCapture log;
    // An entry with a value that does not read goes; the others stay.
    PlayerPrefs::SetString(
        Record::kKey,
        "<purchases><purchase id=\"x\" player=\"7\" kind=\"card\" step=\"grant\" coins=\"5\"/>"
        "<purchase id=\"2\" player=\"7\" kind=\"card\" step=\"charge\" coins=\"-5\"/>"
        "<purchase id=\"3\" player=\"7\" kind=\"gift\" step=\"charge\" coins=\"5\"/>"
        "<purchase id=\"4\" player=\"7\" kind=\"credit\" step=\"credit\" coins=\"5\" before=\"?\"/>"
        "<purchase id=\"5\" player=\"7\" kind=\"credit\" step=\"credit\" coins=\"5\"/></purchases>");
    const auto kept = Record::Load();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].id, 5);
    EXPECT_TRUE(log.Contains("an entry left out"));

    // A record that does not read is kept aside, each under a name of its own.
    for (const char* text : {"<purchases><purchase", "not a record"}) {
        PlayerPrefs::SetString(Record::kKey, text);
        EXPECT_TRUE(Record::Load().empty());
        EXPECT_FALSE(PlayerPrefs::HasKey(Record::kKey));
    }
    EXPECT_EQ(PlayerPrefs::GetString(Record::kUnreadableKey), "<purchases><purchase");
    EXPECT_EQ(PlayerPrefs::GetString(std::string(Record::kUnreadableKey) + "1"), "not a record");
}

}  // namespace
