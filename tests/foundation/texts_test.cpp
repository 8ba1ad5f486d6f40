/*
 * Exercises the text table from its line format to the labels that show it. A table can come from
 * a built-in file, the game server or a web file, and the tests follow each route, including the
 * fall back to the built-in file when a download fails or brings no text. Loading begins once the
 * component has been created and the driver steps a frame, so tests step or run the driver before
 * they look texts up through the static functions. Messages are checked through a console object
 * or a log capture, which must exist before the action that writes them.
 */
#include "foundation/texts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>

#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "foundation/label.h"
#include "foundation/online_fixture.h"
#include "foundation/text_label.h"
#include "platform/engine/log.h"
#include "platform/formats/resources.h"
#include "platform/headless/headless_driver.h"
#include "platform/services/device.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// Starts each test offline, with English as the device language and a console in the scene. Tests
// that need the server switch OFFLINE off themselves.
class Texts : public ::testing::Test {
protected:
    void SetUp() override {
        _savedOffline = KOTRIL_GameData::OFFLINE;
        KOTRIL_GameData::OFFLINE = true;
        Device::SetLanguageOverride("en");
        console = GameObject::Create("Console")->AddComponent<DebugConsole>();
    }
    // The flag, the language override and the event are static, so they would carry over into the
    // next test. Clearing the event also drops handlers that refer to a test's local variables.
    void TearDown() override {
        KOTRIL_GameData::OFFLINE = _savedOffline;
        Device::SetLanguageOverride("");
        Util_Texts::OnDownloadedText.Clear();
    }
    Util_Texts* Make() { return GameObject::Create("Texts")->AddComponent<Util_Texts>(); }
    // Compares the whole line, including the mark in front of the message, such as "x ", "* " or
    // "- ".
    bool ConsoleHas(const std::string& line) const {
        for (const auto& l : console->Logs())
            if (l._text == line) return true;
        return false;
    }
    HeadlessDriver driver;
    DebugConsole* console = nullptr;
    bool _savedOffline = false;
};

TEST_F(Texts, TableLinesGiveTextSizeAndColour) {
    Util_Texts* texts = Make();
    driver.Step(1);
    LogCapture log;
    texts->Parse(
        "comment line without the sign\n"
        "\n"
        "@5;A#B\n"
        "junk before@12;Hello#world;1.2;1,0,0\n"
        "@13;Half;;0,0.5,1;ignored\n"
        "@14;Cut@15;never\n"
        "@7;first\n"
        "@7;second\n"
        "@8;Big;huge\n"
        "@9;Tint;1;0,1\n"
        "@x;bad code\n"
        "@10 no fields\n");
    struct Expect {
        int code;
        const char* text;
        float size;
        Color color;
    } expected[] = {
        {5, "A\nB", 1, Color::White()},        {12, "Hello\nworld", 1.2f, Color(1, 0, 0, 1)},
        {13, "Half", 1, Color(0, 0.5f, 1, 1)}, {14, "Cut", 1, Color::White()},
        {7, "first", 1, Color::White()},       {8, "Big", 1, Color::White()},
        {9, "Tint", 1, Color::White()},
    };
    for (const Expect& e : expected) {
        Color color;
        float size;
        EXPECT_EQ(Util_Texts::getText(e.code, color, size), e.text) << e.code;
        EXPECT_FLOAT_EQ(size, e.size) << e.code;
        EXPECT_EQ(color, e.color) << e.code;
    }
    // The first frame had already loaded the built-in table, so a count of 7 shows that parsing
    // replaces the old entries instead of adding to them.
    EXPECT_EQ(texts->Count(), 7u);
    EXPECT_EQ(Util_Texts::getText(99999), "No text n.99999");
    EXPECT_EQ(Util_Texts::getText(15), "No text n.15");
    EXPECT_TRUE(log.Contains("An item with the same key has already been added"));
    EXPECT_TRUE(log.Contains(": huge"));
    // The dump runs in ascending order of number, not in the order of the lines: 7 and 8 come
    // right after 5 although they were written after 14. Only the start of the dump is compared.
    EXPECT_EQ(texts->ToString().rfind("@5;A\nB;\n@7;first;\n@8;Big;\n", 0), 0u);
}

TEST_F(Texts, CrlfTablesReadTheSameAsLfTables) {
    const std::string lf = "@1;One;1.5\n@2;Two;0.5;0,0.5,1\n@3;Three#lines\n";
    std::string crlf;
    // Rewrites each line end as a carriage return and line feed, leaving the other characters
    // alone, so the two tables differ in nothing else.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Util_Texts* texts = Make();
    driver.Step(1);
    texts->Parse(lf);
    const std::string dumpLf = texts->ToString();
    Color colorLf;
    float sizeLf;
    Util_Texts::getText(2, colorLf, sizeLf);
    texts->Parse(crlf);
    EXPECT_EQ(texts->ToString(), dumpLf);
    EXPECT_EQ(texts->ToString().find('\r'), std::string::npos);
    Color color;
    float size;
    EXPECT_EQ(Util_Texts::getText(2, color, size), "Two");
    EXPECT_EQ(color, colorLf);
    EXPECT_EQ(size, sizeLf);
    // In entry 1 the size is the last field, so a carriage return left on the line would stand
    // directly behind "1.5".
    Util_Texts::getText(1, color, size);
    EXPECT_FLOAT_EQ(size, 1.5f);
}

TEST_F(Texts, NumbersWithThousandDots) {
    // Groups of zeros must keep their width, as in 1.001.001. A negative number is returned
    // without dots: -5000 stays "-5000".
    const std::pair<int, const char*> cases[] = {
        {1234567, "1.234.567"}, {1000, "1.000"},  {999, "999"}, {1000000, "1.000.000"},
        {1001001, "1.001.001"}, {-5000, "-5000"}, {0, "0"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(Util_Texts::toPointWithDot(value), text);
}

TEST_F(Texts, OfflineReadsTheBuiltInTableOfTheLanguage) {
    const struct {
        const char* device;
        bool force;
        const char* shown;
    } cases[] = {{"en", false, "Please wait"},
                 {"it", false, "Attendere"},
                 {"de", false, "Please wait"},
                 {"it", true, "Please wait"}};
    for (const auto& c : cases) {
        HeadlessDriver local;
        Device::SetLanguageOverride(c.device);
        Util_Texts* texts = Make();
        texts->_forceUseDefaultLanguage = c.force;
        int raised = 0;
        Util_Texts::OnDownloadedText.Add(nullptr, &raised, [&raised] { ++raised; });
        local.Step(1);
        EXPECT_TRUE(Util_Texts::isParsed());
        EXPECT_EQ(Util_Texts::getText(20000), c.shown) << c.device;
        // The event is raised once per load, for built-in tables too, so listeners need not know
        // where the text came from.
        EXPECT_EQ(raised, 1);
        Util_Texts::OnDownloadedText.Clear();
    }
}

TEST_F(Texts, NoEntryForTheLanguageNorTheDefault) {
    Util_Texts* texts = Make();
    // Neither the device's language nor the default is listed, though the file named here exists:
    // the choice of language fails, not the reading. Lookups still return the placeholder text.
    texts->_texts = {{"fr", "texts/en.txt", ""}};
    LogCapture log;
    driver.Step(1);
    EXPECT_TRUE(log.Contains("Missing language. Create a default language!"));
    EXPECT_TRUE(ConsoleHas("x Missing language. Create a default language!"));
    EXPECT_FALSE(Util_Texts::isParsed());
    EXPECT_EQ(Util_Texts::getText(20000), "No text n.20000");
}

// The language is settled before the request is sent: French has no entry, so "en" is posted. A
// server error, an XML error reply and an empty body each lead to the built-in table of the posted
// language, with a warning on the console.
TEST_F(Texts, OnlinePostsTheLanguageAndFallsBackToTheLocalTable) {
    OnlineFixture online;
    KOTRIL_GameData::OFFLINE = false;
    const std::string path = online.PathOf(KOTRIL_Urls::kText);
    const struct {
        const char* device;
        FakeResponse reply;
        const char* posted;
        const char* shown;
        const char* warning;  // on the console, or null
    } cases[] = {
        {"it", {200, "@20000;Dal server\n"}, "it", "Dal server", nullptr},
        {"fr", {200, "@20000;From the server\n"}, "en", "From the server", nullptr},
        {"it", {500, "oops"}, "it", "Attendere", "* Util_Texts: 500 Internal Server Error"},
        {"en",
         {200, "<result><error id=\"-1\"/></result>"},
         "en",
         "Please wait",
         "* Util_Texts: the reply holds no text, using the built-in table"},
        {"en", {200, ""}, "en", "Please wait", "* Util_Texts: "},
    };
    for (const auto& c : cases) {
        HeadlessDriver local;
        // Each case gets its own console, so a warning from an earlier case can't satisfy the
        // check of a later one.
        console = GameObject::Create("Console")->AddComponent<DebugConsole>();
        online.server.ClearRequests();
        online.server.Handle(path, [&c](const FakeRequest&) { return c.reply; });
        Device::SetLanguageOverride(c.device);
        Make();
        ASSERT_TRUE(local.RunUntil([] { return Util_Texts::isParsed(); }, 10)) << c.device;
        const auto requests = online.server.RequestsTo(path);
        // Exactly one request is expected even when the reply is unusable: the fallback reads the
        // local table and does not ask the server again.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Field("language"), c.posted);
        EXPECT_EQ(Util_Texts::getText(20000), c.shown) << c.reply.body;
        if (c.warning) {
            EXPECT_TRUE(ConsoleHas(c.warning)) << c.warning;
        }
    }
}

TEST_F(Texts, WebTableOrTheLocalOneWhenTheReplyIsEmpty) {
    OnlineFixture online;
    online.server.Reply("/web/en.txt", "@20000;From the web\n", "text/plain");
    online.server.Reply("/web/empty.txt", "", "text/plain");
    for (const char* file : {"/web/en.txt", "/web/empty.txt"}) {
        HeadlessDriver local;
        console = GameObject::Create("Console")->AddComponent<DebugConsole>();
        Util_Texts* texts = Make();
        // The web file is fetched although OFFLINE is still true from the fixture; that flag
        // decides about the game server, not about this route.
        texts->_downloadTextsFromWeb = true;
        texts->_texts = {{"en", "texts/en.txt", online.server.Url(file)}};
        EXPECT_EQ(texts->CurrentState(), Util_Texts::State::kIdle);
        local.Step(1);  // start asks for the download, the frame's update starts it
        EXPECT_EQ(texts->CurrentState(), Util_Texts::State::kWaitDownload);
        // The state returns to idle after a failed download as well as after a good one, so this
        // wait covers both files.
        ASSERT_TRUE(local.RunUntil([&] { return texts->CurrentState() == Util_Texts::State::kIdle; }, 10));
        if (std::string(file) == "/web/en.txt") {
            EXPECT_EQ(Util_Texts::getText(20000), "From the web");
            EXPECT_TRUE(ConsoleHas("- Loaded TEXTS"));
        } else {
            EXPECT_EQ(Util_Texts::getText(20000), "Please wait");
            EXPECT_TRUE(ConsoleHas("x Error download remote file, use local file!"));
        }
    }
}

// A download that lands after a newer table was applied (a table parsed meanwhile, or a later download
// that came first) is dropped, its fallback to the built-in table too.
TEST_F(Texts, AReplyLandingAfterANewerTableLeavesThatTable) {
    OnlineFixture online;
    const std::string path = online.PathOf(KOTRIL_Urls::kText);
    const struct {
        const char* name;
        bool web;
        FakeResponse reply;
    } cases[] = {
        {"the server's table", false, {200, "@20000;From the server\n"}},
        {"the server fails, so the built-in table", false, {500, "oops"}},
        {"the web file", true, {200, "@20000;From the web\n", "text/plain"}},
        {"the web file is empty, so the built-in table", true, {200, "", "text/plain"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessDriver local;
        online.server.ClearRequests();
        online.server.Handle(c.web ? "/web/en.txt" : path, [&c](const FakeRequest&) { return c.reply; });
        KOTRIL_GameData::OFFLINE = c.web;
        Util_Texts* texts = Make();
        texts->_downloadTextsFromWeb = c.web;
        if (c.web) texts->_texts = {{"en", "texts/en.txt", online.server.Url("/web/en.txt")}};
        local.Step(1);  // the request goes out within the first frame; its reply comes in a later one
        // This table is applied while the request is still under way, which makes the coming reply
        // the older of the two.
        texts->Parse("@20000;Newer\n");
        // The wait needs both conditions: the server has seen the request, and no transfer is left
        // running. The two frames after it give a finished reply time to be handled, so the check
        // can't pass merely because it came too early.
        ASSERT_TRUE(local.RunUntil(
            [&] { return online.server.Requests().size() == 1 && !Http::RunningCount(); }, 10));
        local.Step(2);
        EXPECT_EQ(Util_Texts::getText(20000), "Newer");
        EXPECT_EQ(texts->CurrentState(), Util_Texts::State::kIdle);
    }

    // Two downloads from the server: the first is answered only once the second's table is shown.
    KOTRIL_GameData::OFFLINE = false;
    HeadlessDriver local;
    // The handler holds its own share of the counter, so the counter lives as long as the handler
    // does. The first request is answered with "First" and later ones with "Second".
    auto asked = std::make_shared<std::atomic<int>>(0);
    online.server.Handle(path, [asked](const FakeRequest&) {
        return FakeResponse{200, ++*asked == 1 ? "@20000;First\n" : "@20000;Second\n"};
    });
    online.server.Hold(path);
    Util_Texts* texts = Make();
    local.Step(1);
    texts->DownloadFromServer();
    ASSERT_TRUE(local.RunUntil([] { return Util_Texts::getText(20000) == "Second"; }, 10));
    // Proves that the first reply was still held back when the second table appeared; without this
    // the replies might have come in the plain order and the test would show nothing.
    ASSERT_TRUE(online.server.Holding(path));
    online.server.Release(path);
    ASSERT_TRUE(local.RunUntil([] { return !Http::RunningCount(); }, 10));
    local.Step(2);
    EXPECT_EQ(Util_Texts::getText(20000), "Second");
}

TEST_F(Texts, RandomCodesAreUniqueHexAndLoggedOnTheConsole) {
    Util_Texts* texts = Make();
    driver.Step(1);
    texts->RandomCode(3);
    // The codes may take several frames to appear, so the test waits for console lines instead of
    // stepping a fixed number of frames.
    ASSERT_TRUE(driver.RunUntil([&] { return console->Logs().size() >= 3; }, 5));
    ASSERT_EQ(texts->Unique().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& code = texts->Unique()[i];
        EXPECT_EQ(code.size(), 32u);
        EXPECT_EQ(code.find_first_not_of("0123456789abcdef"), std::string::npos);
        // Other lines may stand on the console already, so the codes are compared with its last
        // three lines, in the order they were made.
        EXPECT_EQ(console->Logs()[console->Logs().size() - 3 + i]._text, "* " + code);
    }
    EXPECT_NE(texts->Unique()[0], texts->Unique()[1]);
}

// The two label types differ when there is no table: Util_Label leaves its text empty and fills it
// in once a table arrives, while Util_TextLabel shows the placeholder at once.
TEST_F(Texts, LabelsShowTextsByNumber) {
    GameObject* waiting = GameObject::Create("Waiting");
    auto* mesh = waiting->AddComponent<TextMesh>();
    mesh->SetAlpha(0.5f);
    auto* label = waiting->AddComponent<Util_Label>();
    label->_textCode = 12;
    label->_useColor = true;
    GameObject* early = GameObject::Create("Early");
    early->AddComponent<TextMesh>();
    early->AddComponent<Util_TextLabel>()->_textCode = 12;
    driver.Step(3);
    EXPECT_EQ(mesh->Text(), "");  // no table yet: the label waits
    EXPECT_EQ(early->GetComponent<TextMesh>()->Text(), "No text n.12");

    Util_Texts* texts = Make();
    // With no languages listed there is no built-in table to load, so the labels can get their
    // text only from the parse below.
    texts->_texts = {};
    driver.Step(1);
    texts->Parse("@12;Hi;2;0,1,0\n");
    driver.Step(2);
    EXPECT_EQ(mesh->Text(), "Hi");
    // The entry's size of 2 becomes the scale in x, while z stays at 1.
    EXPECT_EQ(mesh->GetTransform().LocalScale().x, 2.0f);
    EXPECT_EQ(mesh->GetTransform().LocalScale().z, 1.0f);
    // The table's colour has no alpha, so the label keeps the 0.5 the mesh had before. Both of the
    // mesh's colours are set.
    EXPECT_EQ(mesh->GetColor(), Color(0, 1, 0, 0.5f));
    EXPECT_EQ(mesh->color2, Color(0, 1, 0, 0.5f));
}

TEST(BuiltInTexts, BothTablesHoldTheSameNumbers) {
    HeadlessDriver driver;
    auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
    driver.Step(1);
    std::set<int> codes[2];
    const char* files[] = {"texts/en.txt", "texts/it.txt"};
    for (int i = 0; i < 2; ++i) {
        const auto text = Resources::LoadText(files[i]);
        ASSERT_TRUE(text) << files[i];
        EXPECT_EQ(text->find('\r'), std::string::npos);
        texts->Parse(*text);
        // A sample of numbers that must exist in each table. The comparison at the end can't
        // replace it, since a number absent from both tables would leave the two sets equal.
        for (int code :
             {19, 20, 30, 51, 212, 213, 20000, 20012, 20013, 20052, 20505, 30103, 30203, 30208, 30221})
            EXPECT_EQ(Util_Texts::getText(code).rfind("No text", 0), std::string::npos)
                << files[i] << " " << code;
        // The table is probed through the public lookup: a number counts as present when its text
        // does not begin with the placeholder. Numbers from 40000 up are not compared.
        for (int code = 0; code < 40000; ++code)
            if (Util_Texts::getText(code).rfind("No text", 0) != 0) codes[i].insert(code);
    }
    EXPECT_EQ(codes[0], codes[1]);
}

}  // namespace
