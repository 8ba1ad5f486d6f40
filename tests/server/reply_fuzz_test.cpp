// Bounded random-input runs over the reply parsers and the card line reader: mutated fixture replies
// and random bytes must give a result, a failure record or none, never a crash (run under ASan/UBSan).
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "core/records/deck.h"
#include "platform/engine/log.h"
#include "server/model/server_protocol.h"
#include "tests/server/reply_dump.h"

namespace {

using P = KOTRIL_ServerProtocol;

// Makes one to six edits, each at a random place: erase up to eight characters, insert a character
// that matters in markup or numbers, overwrite with an arbitrary byte, or cut the text off there.
// The text is taken by value, so the seed stays intact for later rounds.
std::string Mutate(std::string text, std::mt19937& rng) {
    static const char kPieces[] = "<>/=\"'@;&#x0-1.,\n ";
    std::uniform_int_distribution<int> edits(1, 6);
    // Stops early once the text is empty, because size() - 1 would then wrap around to a huge
    // upper bound.
    for (int n = edits(rng); n > 0 && !text.empty(); --n) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng);
        switch (rng() % 4) {
            case 0:
                text.erase(at, 1 + rng() % 8);
                break;
            case 1:
                // sizeof also counts the zero that ends the literal, hence the minus one.
                text.insert(at, 1, kPieces[rng() % (sizeof(kPieces) - 1)]);
                break;
            case 2:
                text[at] = static_cast<char>(rng() % 256);
                break;
            default:
                text.resize(at);
                break;  // cut short
        }
    }
    return text;
}

TEST(ReplyFuzz, ParsersSurviveMutatedReplies) {
    Log::SetEcho(false);
    const std::vector<std::function<P::Result(const std::string&)>> parsers = {
        P::Parse_CommandLogin,
        P::Parse_DeckCommand,
        P::Parse_UpdateCommand,
        P::Parse_CommandRegister,
        P::Parse_CommandCreateMatch,
        P::Parse_CommandGameGetInfoMatch,
        P::Parse_CommandGameGetCards,
        P::Parse_CommandGameSaveResult,
        P::Parse_CommandGameCloseMatch,
        P::Parse_CommandGameSpecialCard,
        P::Parse_CommandGameAnimalCard,
        P::Parse_CommandGameBlackCard,
        P::Parse_CommandFilterMatch,
        P::Parse_CommandFilterAvatar,
        P::Parse_CommandAvatars,
        [](const std::string& t) { return P::Parse_CommandFilterClassifica(t, 10); },
    };
    std::vector<std::string> seeds;
    for (const char* name :
         {"login.xml", "deck.xml", "update.xml", "match_cards.xml", "info_match.xml", "prize_card.xml",
          "matches.xml", "leaderboard.xml", "players.xml", "carousel.xml"})
        seeds.push_back(ReplyFixture(name));
    // A fixed seed gives the same mutations on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 rng(20261226);
    int failures = 0;
    // The ten seeds take turns, 150 rounds each. Every mutated text goes to all sixteen parsers,
    // including those meant for another kind of reply, which makes 24000 parses.
    for (int round = 0; round < 1500; ++round) {
        const std::string reply = Mutate(seeds[round % seeds.size()], rng);
        for (const auto& parse : parsers) {
            const auto result = parse(reply);
            if (result && result->_xml) {
                ++failures;
                // A failure record must carry the very text that was passed in.
                ASSERT_EQ(result->_xml->_file, reply);
            }
            // Whatever a deck reply yields must be safe to build a deck from.
            if (result && result->_deck) {
                std::string lines;
                for (const auto& line : result->_deck->_cards) lines += line + "\n";
                KOTRIL_Deck deck;
                deck.CreateDeck(lines);
                // Lines that give no card are accepted, but there must not be more cards than
                // lines.
                ASSERT_LE(deck.Count(), static_cast<int>(result->_deck->_cards.size()));
            }
        }
    }
    EXPECT_GT(failures, 0);  // the mutations do reach the malformed-text path
    Log::SetEcho(true);
}

TEST(ReplyFuzz, CardLinesOfRandomFieldsNeverYieldAHalfReadCard) {
    Log::SetEcho(false);
    std::mt19937 rng(7);
    // Plausible values are mixed with awkward ones: a decimal comma, an empty field, a number too
    // large for 32 bits, a line break and the separator itself, which adds an empty field.
    const char* fields[] = {"1",    "-3", "m", "F", "s",           "x",    "all5", "zz", "1,5",
                            "2.25", "",   " ", "@", "99999999999", "bear", "4501", "#",  "\n"};
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        // Zero to 21 fields; zero gives an empty line.
        const int count = static_cast<int>(rng() % 22);
        for (int i = 0; i < count; ++i) line += std::string("@") + fields[rng() % std::size(fields)];
        KOTRIL_Deck deck;
        const auto card = deck.AddCardFromString(line);
        if (card) {
            // A kept card writes a line that reads back to the same line.
            KOTRIL_CardProperties again;
            // The card's own text is the reference, not the input line, which need not be written
            // back in the same form. Reading that text must give the same id and, when written
            // again, the same text.
            const std::string written = card->ToString();
            ASSERT_EQ(again.InitFromString(written), card->ID()) << line;
            ASSERT_EQ(again.ToString(), written);
        }
    }
    Log::SetEcho(true);
}

}  // namespace
