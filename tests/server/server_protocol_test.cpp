/*
 * Runs the parsers for login, deck, save, register, match and prize replies over tables of input
 * and expected text, and checks which message belongs to each error number. A row passes through
 * Check, which resolves its reply, calls its parser and compares the DumpReply text. "error n"
 * means a result that carries the number n, "none" means no usable result, and "xml(...)" means
 * text that could not be read as XML. Commands differ in which of these a refusal produces, so
 * each table fixes the contract of its own commands. Two further tests look inside the card text,
 * because its field order matters to the deck.
 */
#include "server/model/server_protocol.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/model/game_data.h"
#include "core/records/deck.h"
#include "foundation/texts.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_driver.h"
#include "tests/server/reply_dump.h"

namespace {

using P = KOTRIL_ServerProtocol;
using Parser = std::function<P::Result(const std::string&)>;

struct ReplyCase {
    const char* name;
    Parser parse;
    std::string reply;  // a fixture file name ("file:...") or the reply itself
    std::string expected;
};

std::string Reply(const std::string& reply) {
    // Searching backwards from position 0 tests the prefix alone. "file:" has five characters, so
    // "file:login.xml" leads to the fixture "login.xml", and any other text is used as the reply
    // itself.
    return reply.rfind("file:", 0) == 0 ? ReplyFixture(reply.substr(5)) : reply;
}

class Replies : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }
    static void Check(const std::vector<ReplyCase>& cases) {
        for (const auto& c : cases) {
            // All rows share the same expectations below, so the row name in the trace is what
            // tells a failing row from the others.
            SCOPED_TRACE(c.name);
            const std::string reply = Reply(c.reply);
            const auto result = c.parse(reply);
            EXPECT_EQ(DumpReply(result), c.expected);
            // Despite its name, _file has to hold the complete reply text that was parsed, not the
            // name of a fixture.
            if (result && result->_xml) {
                EXPECT_EQ(result->_xml->_file, reply);
            }
        }
    }
};

// The tags are never closed, so reading it as XML fails. Well-formed XML with the wrong root is a
// different case and gives none, as the login table shows.
const char* kNotXml = "<html><body>502 Bad Gateway";

// Missing parts and broken parts end differently. With neither a login nor an error the result is
// -1, and a player without an avatar turns the server's 0 into -7. An id of "4x" or an empty face
// value gives no result at all.
TEST_F(Replies, Login) {
    Check({
        {"accepted", P::Parse_CommandLogin, "file:login.xml",
         "error 0 login 42:Mara g1 exp0 v1 h3 b5 l-1 hr-1 gd1 c-1 w0 d0 lo0"},
        {"refused", P::Parse_CommandLogin, "<result><error id='-1'/></result>", "error -1"},
        {"no payload and no error", P::Parse_CommandLogin, "<result/>", "error -1"},
        {"no figure", P::Parse_CommandLogin,
         "<result><error id='0'/><login><player id='4' name='a'/></login></result>", "error -7"},
        {"no player", P::Parse_CommandLogin, "<result><login/></result>", "none"},
        {"malformed id", P::Parse_CommandLogin,
         "<result><login><player id='4x' name='a'><avatar/></player></login></result>", "none"},
        {"malformed look", P::Parse_CommandLogin,
         "<result><login><player id='4' name='a'><avatar><face value=''/></avatar></player></login></result>",
         "none"},
        {"message changes nothing", P::Parse_CommandLogin,
         "<result><message>hi</message><error id='-1'/></result>", "message error -1"},
        {"not xml", P::Parse_CommandLogin, kNotXml, "xml(Error login)"},
        {"no result root", P::Parse_CommandLogin, "<reply><error id='0'/></reply>", "none"},
        {"empty text", P::Parse_CommandLogin, "", "xml(Error login)"},
        {"error without id", P::Parse_CommandLogin, "<result><error/></result>", "none"},
    });
}

// Cards become lines whose fields are divided by "@". A card with "1@2" as a value would push its
// later fields along by one, so it is left out and the deck stays valid, here empty. A card that
// lacks attributes is treated more strictly and costs the whole reply. The decimal comma in "1,2"
// is passed on unchanged.
TEST_F(Replies, Deck) {
    Check({
        // The card whose background is empty would read back one field off: it is left out.
        {"collection", P::Parse_DeckCommand, "file:deck.xml",
         "message error 0 incompatible deck[@1@m@4501@l@bear@bg_land@12@9@5@1@1,2@1.5@20@16@3@2@0@1;"
         "@3@s@4525@l1@sp_land@bg_special@0@0@1@1@1@1@0@0@0@0@0@0;]"},
        {"empty collection", P::Parse_DeckCommand, "<result><error id='0'/><deck><cards/></deck></result>",
         "error 0 deck[]"},
        {"no cards element", P::Parse_DeckCommand, "<result><deck/></result>", "none"},
        {"no deck", P::Parse_DeckCommand, "<result><error id='-2'/></result>", "none"},
        {"card missing an attribute", P::Parse_DeckCommand,
         "<result><deck><cards><card id='1'/></cards></deck></result>", "none"},
        {"separator inside a value", P::Parse_DeckCommand,
         "<result><deck><cards><card id='1' grender='m' id_text='1@2' type='l' animal_png='a' "
         "background_png='b' "
         "attack='1' defense='1' exp='1' multi_exppet='1' multi_expadult='1' multi_expevolved='1' "
         "att_max='1' "
         "def_max='1' exp_progress='0' feeding_count_bread='0' feeding_count_water='0' "
         "digital='1'/></cards></deck>"
         "</result>",
         "deck[]"},
        {"not xml", P::Parse_DeckCommand, kNotXml, "xml(Error deck command)"},
    });
}

TEST_F(Replies, DeckReplyBuildsTheDeckItSaysAndNothingShifted) {
    const auto result = P::Parse_DeckCommand(ReplyFixture("deck.xml"));
    ASSERT_TRUE(result && result->_deck);
    // CreateDeck takes one card per line, so each entry needs its own line end.
    std::string lines;
    for (const auto& line : result->_deck->_cards) lines += line + "\n";
    KOTRIL_Deck deck;
    deck.CreateDeck(lines);
    ASSERT_EQ(deck.Count(), 2);
    // Cards 1 and 3 land at indexes 0 and 1. Checking the background and the last field of the
    // second card shows that its values sit in the right places.
    EXPECT_EQ(deck[1]->ID(), 3);
    EXPECT_EQ(deck[1]->_fileBackground, "bg_special");
    EXPECT_FALSE(deck[1]->_digital);
    // The line holds "1,2", so this also proves that the deck reads a decimal comma. 1.2 is not
    // exact in binary, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(deck[0]->_expAdultMult, 1.2f);
}

// Saving reports each refusal as -3, even when the server sent -9. Registering keeps the server's
// number, and treats a reply without any error element as refused too.
TEST_F(Replies, SaveAndRegister) {
    Check({
        {"saved", P::Parse_UpdateCommand, "file:update.xml", "error 0 update 2"},
        {"no payload", P::Parse_UpdateCommand, "<result/>", "error -3"},
        {"refused", P::Parse_UpdateCommand, "<result><error id='-9'/></result>", "error -3"},
        {"count not a number", P::Parse_UpdateCommand, "<result><update count='two'/></result>", "none"},
        {"not xml", P::Parse_UpdateCommand, kNotXml, "xml(Error update command)"},
        {"registered", P::Parse_CommandRegister, "file:register.xml", "error 0 register done"},
        {"name taken", P::Parse_CommandRegister, "<result><error id='-4'/></result>",
         "error -4 register refused"},
        {"no error counts as a failure", P::Parse_CommandRegister, "<result/>", "register refused"},
        {"not xml", P::Parse_CommandRegister, kNotXml, "xml(Error register command)"},
    });
}

// Saving a result and closing a match have no payload, so the error number alone decides: 0 means
// saved, 1 means closed, and a reply without an error element gives an empty result. A match id
// must be a whole number, so "1.5" is rejected.
TEST_F(Replies, Match) {
    Check({
        {"created", P::Parse_CommandCreateMatch, "file:create_match.xml", "error 0 match 915"},
        {"exists", P::Parse_CommandCreateMatch, "<result><error id='-8'/></result>", "error -8"},
        {"bad id", P::Parse_CommandCreateMatch, "<result><match id='1.5'/></result>", "none"},
        {"not xml", P::Parse_CommandCreateMatch, kNotXml, "xml(Error create match)"},
        {"info", P::Parse_CommandGameGetInfoMatch, "file:info_match.xml", "error 0 info 42:Mara 7:Teo"},
        {"no info", P::Parse_CommandGameGetInfoMatch, "<result><error id='-103'/></result>", "error -103"},
        {"info without a name", P::Parse_CommandGameGetInfoMatch,
         "<result><info user_id1='1' user_id2='2' user1='a'/></result>", "none"},
        {"cards", P::Parse_CommandGameGetCards, "file:match_cards.xml", "error 0 cards 2"},
        {"no cards", P::Parse_CommandGameGetCards, "<result><error id='-100'/></result>", "error -100"},
        {"cards without value", P::Parse_CommandGameGetCards, "<result><cards/></result>", "none"},
        {"not xml", P::Parse_CommandGameGetCards, kNotXml, "xml(Error get cards command)"},
        {"result saved", P::Parse_CommandGameSaveResult, "file:save_result.xml", "error 0 saved"},
        {"result refused", P::Parse_CommandGameSaveResult, "<result><error id='-110'/></result>",
         "error -110"},
        {"result without error", P::Parse_CommandGameSaveResult, "<result/>", "empty"},
        {"not xml", P::Parse_CommandGameSaveResult, kNotXml, "xml(Error game save)"},
        {"closed", P::Parse_CommandGameCloseMatch, "file:close_match.xml", "error 1 closed"},
        {"close refused", P::Parse_CommandGameCloseMatch, "<result><error id='-131'/></result>",
         "error -131"},
        {"close without error", P::Parse_CommandGameCloseMatch, "<result/>", "empty"},
        {"not xml", P::Parse_CommandGameCloseMatch, kNotXml, "xml(Error close match)"},
    });
}

TEST_F(Replies, MatchCardsDropEmptyPiecesAndComments) {
    const auto result = P::Parse_CommandGameGetCards(ReplyFixture("match_cards.xml"));
    ASSERT_TRUE(result && result->_gameCards);
    EXPECT_EQ(result->_gameCards->_args,
              "@1@m@4501@l@bear@bg_land@12@9@5@1@1.2@1.5@20@16@3@2@0\n"
              "@3@s@4525@l1@sp_land@bg_special@0@0@1@1@1@1@0@0@0@0@0\n");
    // The value is split at ";". Two empty pieces and one that starts with "#" leave nothing, yet
    // _gameCards is still set, so an empty text differs from a reply without cards, which gives an
    // error or none.
    const auto none = P::Parse_CommandGameGetCards("<result><cards value=';;#x'/></result>");
    ASSERT_TRUE(none && none->_gameCards);
    EXPECT_EQ(none->_gameCards->_args, "");
}

// The three prize commands read the same kind of reply, so one fixture serves them all and the
// label in the dump shows which field was filled. Their XML messages differ per command.
TEST_F(Replies, Prizes) {
    const std::string line = "@77@s@4532@all2@sp_all@bg_special@0@0@1@1@1@1@0@0@0@0@0";
    Check({
        {"special", P::Parse_CommandGameSpecialCard, "file:prize_card.xml", "error 0 special " + line},
        {"animal", P::Parse_CommandGameAnimalCard, "file:prize_card.xml", "error 0 animal " + line},
        {"black", P::Parse_CommandGameBlackCard, "file:prize_card.xml", "error 0 black " + line},
        {"no card", P::Parse_CommandGameSpecialCard, "<result><error id='-120'/></result>", "error -120"},
        {"card without value", P::Parse_CommandGameAnimalCard, "<result><card/></result>", "none"},
        {"not xml", P::Parse_CommandGameAnimalCard, kNotXml, "xml(Error animal card)"},
        {"not xml", P::Parse_CommandGameSpecialCard, kNotXml, "xml(Error special card)"},
    });
}

TEST_F(Replies, ErrorTexts) {
    HeadlessDriver driver;
    // OFFLINE is a static flag shared by the whole process. It is raised just for the step after
    // the text component is created and lowered at once, so that later tests do not inherit it.
    KOTRIL_GameData::OFFLINE = true;
    auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
    driver.Step();
    KOTRIL_GameData::OFFLINE = false;
    // Each line pairs a text number with a word. The words are all different, so the expected
    // value in the next table shows exactly which text a code selects.
    texts->Parse(
        "@30;rank\n@31;card\n@32;password\n@33;user\n@34;match\n@35;info\n@36;update\n@37;get\n"
        "@38;special\n@39;cards\n@40;info match\n@41;match cards\n@42;not found\n@43;create\n"
        "@44;exists\n@45;no avatar\n@46;profanity\n@47;password rule\n@48;user rule\n@49;save\n"
        "@50;load\n@51;login\n");
    // Codes 0 and 1 are successes and have no message. The other blank rows probe codes without a
    // text, such as -13 and -24 on either side of the -20 group. -110 is blank as well, although
    // the save parser above can return it. -101 and -102 share one text.
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {1, ""},
        {-1, "login"},
        {-2, "load"},
        {-3, "save"},
        {-4, "user rule"},
        {-5, "password rule"},
        {-6, "profanity"},
        {-7, "no avatar"},
        {-8, "exists"},
        {-9, "create"},
        {-10, "not found"},
        {-11, ""},
        {-12, "password"},
        {-13, ""},
        {-20, "get"},
        {-21, "update"},
        {-22, "info"},
        {-23, "card"},
        {-24, ""},
        {-99, ""},
        {-100, "match cards"},
        {-101, "cards"},
        {-102, "cards"},
        {-103, "info match"},
        {-110, ""},
        {-120, "special"},
        {-130, "user"},
        {-131, "match"},
        {-200, "rank"},
        {-201, ""},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(P::ReturnStringError(code), text) << code;
}

}  // namespace
