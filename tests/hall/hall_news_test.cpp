// The news window, the notice banner with its poller, and the new-content marks.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

#include "core/tutorial.h"
#include "foundation/file.h"
#include "foundation/ui_scrollable_area.h"
#include "hall/hall_panels.h"
#include "hall/hall_replies.h"
#include "hall/news.h"
#include "hall/notice.h"
#include "hall/notifica.h"
#include "hall_panel_fixture.h"
#include "platform/engine/log.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_ping_www.h"

namespace {

// The items go in as they are, unescaped, so callers pass finished XML elements.
std::string NewsFile(const std::string& items) {
    return "<newsfile>" + items + "</newsfile>";
}

// "date|text" of each entry shown, in order.
std::string Shown(const KOTRIL_News& news) {
    // Two shown entries come out as "1 May|Body 2 May|Attribute": a space goes before each entry
    // but the first, so an empty result means that nothing is shown.
    std::string out;
    for (const Ref<GameObject>& e : news._elements) {
        // The window keeps entry objects it has not written to as inactive ones, so only active
        // entries count as shown.
        if (!e || !e->ActiveSelf()) continue;
        // The order of the children under "Texts" matters here: child 0 holds the date, child 1
        // the body.
        GameObject* texts = e->Find("Texts");
        out += (out.empty() ? "" : " ") + texts->GetChild(0)->GetComponent<TextMesh>()->text + "|" +
               texts->GetChild(1)->GetComponent<TextMesh>()->text;
    }
    return out;
}

class NewsWindow : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        Offline();
        // The text table gets a single entry, number 500, which is the one the code attributes
        // below refer to.
        auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
        driver->Step();
        texts->Parse("@500;Coded text\n");
        // Because the window stays inactive, tests can call Fill directly with their own text; a
        // test that wants the real download activates the window itself.
        news = Instantiate(HallPanels::News())->GetComponent<KOTRIL_News>();  // inactive: it loads nothing
    }
    KOTRIL_News* news = nullptr;
};

TEST_F(NewsWindow, TheCodeWinsOverTheAttributeWhichWinsOverTheElementText) {
    // Each source is tried in turn. With all three present, code 500 gives "Coded text"; "5x" is
    // no number, so that item falls back to its attribute; an empty code counts as no code and
    // leaves the body.
    const struct {
        const char* item;
        const char* shown;
    } cases[] = {
        {R"(<news data="1 May">Body</news>)", "1 May|Body"},
        {R"(<news data="2 May" text="Attribute">Body</news>)", "2 May|Attribute"},
        {R"(<news data="3 May" text="Attribute" code="500">Body</news>)", "3 May|Coded text"},
        {R"(<news data="4 May" code="500"/>)", "4 May|Coded text"},
        {R"(<news data="5 May" text="Attribute" code="5x">Body</news>)", "5 May|Attribute"},
        {R"(<news data="6 May" code="">Body</news>)", "6 May|Body"},
    };
    // All the items go into one file, so the same load also shows that entries keep the file's
    // order and stack correctly.
    std::string items, expected;
    for (const auto& c : cases) {
        items += c.item;
        expected += (expected.empty() ? "" : " ") + std::string(c.shown);
    }
    LogCapture log;
    // True although one item has an unusable code: that costs the item its coded text but does not
    // stop the load.
    EXPECT_TRUE(news->Fill(NewsFile(items)));
    EXPECT_EQ(Shown(*news), expected);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(news->_elements[i]->Parent(), news->_locStart.Get());
        // Entries hang below their start point in steps of 1.5, so entry 0 sits at 0 and entry 3
        // at -4.5.
        EXPECT_FLOAT_EQ(news->_elements[i]->transform.LocalPosition().y, -1.5f * static_cast<float>(i));
    }
    int warned = 0;
    // Items are numbered from 0 in the log, so item 4 is the "5 May" one with code "5x". The empty
    // code of item 5 must not add a warning of this kind, but this line would not catch it, as it
    // looks for item 4 alone.
    for (const auto& line : log.Lines()) warned += line.text.find("code of item 4") != std::string::npos;
    EXPECT_EQ(warned, 1);
}

// Fill returns false when the load stops early, yet what it wrote before that point stays visible.
// With eleven items the first ten are shown and the result is still false.
TEST_F(NewsWindow, AFileThatStopsTheLoadKeepsTheEntriesWrittenSoFar) {
    const struct {
        const char* name;
        std::string file;
        bool whole;
        int written;
    } cases[] = {
        {"not XML", "<news data=", false, 0},
        {"a missing date", ReadTestData("content/news_missing_data.xml"), false, 2},
        {"eleven items", ReadTestData("content/news_eleven.xml"), false, 10},
        {"a bad code", ReadTestData("content/news_bad_code.xml"), true, 1},
    };
    for (const auto& c : cases) {
        // Each case needs a window of its own: entries shown by an earlier load stay active and
        // would be counted again.
        GameObject* g = Instantiate(HallPanels::News());
        auto* fresh = g->GetComponent<KOTRIL_News>();
        EXPECT_EQ(fresh->Fill(c.file), c.whole) << c.name;
        int shown = 0;
        // The entries are used without a null check, so this also relies on every element existing
        // even after a load that wrote none.
        for (const Ref<GameObject>& e : fresh->_elements) shown += e->ActiveSelf();
        EXPECT_EQ(shown, c.written) << c.name;
    }
    GameObject* g = Instantiate(HallPanels::News());
    auto* fresh = g->GetComponent<KOTRIL_News>();
    fresh->Fill(ReadTestData("content/news_missing_data.xml"));
    EXPECT_EQ(
        Shown(*fresh),
        "20.12.2026|The winter tournament starts on Monday. 12.12.2026|Twelve new cards are in the shop.");
    // Loading again into the same window overwrites from the first entry and does not clear the
    // rest. This file writes one entry, so the second one from the load before is still shown
    // behind it.
    fresh->Fill(ReadTestData("content/news_bad_code.xml"));
    // The 35 characters are the new first entry, 34 long, plus the separating space, which appears
    // only if another entry follows.
    EXPECT_EQ(Shown(*fresh).substr(0, 35), "20.12.2026|The shop is open again. ");
}

// A file the window cannot take whole still scrolls as far as what it wrote: here to the tenth of eleven
// items.
TEST_F(NewsWindow, TheEntriesWrittenBeforeALoadStopsCanBeScrolledTo) {
    // The fixture went offline in SetUp, and an offline window fetches nothing, so this has to
    // change before the window is activated.
    KOTRIL_GameData::OFFLINE = false;
    server->ReplyFile("/qvgame/news.xml", "content/news_eleven.xml");
    news->GetGameObject()->SetActive(true);
    // Index 9 is the tenth entry, the last one written before the eleventh item stops the load.
    ASSERT_TRUE(RunUntil([this] { return news->_elements[9]->ActiveSelf(); }));
    driver->Step();
    UIScrollableArea* area = news->_scrollArea.Get();
    GameObject* list = area->GetGameObject();
    // The tenth entry's box lies inside the window once the list is scrolled to its end.
    area->Value(1);
    driver->Step();
    // The list's position is taken as the middle of the visible area, so half the visible length
    // on either side gives its edges.
    const float top = list->transform.Position().y + area->VisibleAreaLength() / 2;
    const float bottom = list->transform.Position().y - area->VisibleAreaLength() / 2;
    const float last = news->_elements[9]->transform.Position().y;
    // If the content fitted without scrolling, the two checks below would prove nothing about the
    // scroll range.
    EXPECT_GT(area->ContentLength(), area->VisibleAreaLength());
    // The entry's box is taken as 0.7 above and below its position, 1.4 in all, which fits within
    // the 1.5 step between entries.
    EXPECT_LE(last + 0.7f, top);
    EXPECT_GE(last - 0.7f, bottom);
}

class HallNews : public HallPanelFixture {};

TEST_F(HallNews, TheNoticeButtonHidesWhileTheNewsIsOpenAndTutorialsBlockIt) {
    OpenHall();
    // The reply is there although no request is expected, so an empty window cannot be put down to
    // the server having no news.
    server->Reply("/qvgame/news.xml", NewsFile(R"(<news data="1 May">x</news>)"));
    Tap("MainMenu/BottomButtons/Notice");
    ASSERT_TRUE(Active("MainMenu/NewsWindow"));
    EXPECT_FALSE(Active("MainMenu/BottomButtons/Notice"));
    EXPECT_FALSE(hall->ButtonsEnabled());
    // OnClose is static and outlives the window. The hall must hold exactly one subscription while
    // the window is open and none after, or handlers would pile up with each opening.
    EXPECT_EQ(KOTRIL_News::OnClose.CountOwnedBy(hall), 1u);
    driver->RunFor(1);
    // Offline nothing is fetched and the window stays empty.
    EXPECT_TRUE(server->RequestsTo("/qvgame/news.xml").empty());
    EXPECT_EQ(Shown(*driver->Find("MainMenu/NewsWindow")->GetComponent<KOTRIL_News>()), "");
    Tap("MainMenu/NewsWindow/Close");
    // The closed window is looked for only after a further frame has run.
    driver->Step();
    EXPECT_FALSE(driver->Exists("MainMenu/NewsWindow"));
    EXPECT_EQ(KOTRIL_News::OnClose.CountOwnedBy(hall), 0u);
    EXPECT_TRUE(Active("MainMenu/BottomButtons/Notice"));
    driver->RunFor(0.6f);
    EXPECT_EQ(HallSupport::Dump(*hall), "open=- bar=on pan=off state=kWaitAction logon=1 overlay=-");
    // It opens again; with a tutorial open it does not.
    Tap("MainMenu/BottomButtons/Notice");
    EXPECT_TRUE(Active("MainMenu/NewsWindow"));
    Tap("MainMenu/NewsWindow/Close");
    driver->RunFor(0.6f);
    hall->_tutorial = Ref<KOTRIL_Tutorial>(GameObject::Create("T")->AddComponent<KOTRIL_Tutorial>());
    // The handler is called directly instead of through a tap, so the refusal is shown to come
    // from the handler itself and not from a button that cannot be pressed.
    hall->HandleButtons_OnButtonNotice();
    driver->Step();
    EXPECT_FALSE(driver->Exists("MainMenu/NewsWindow"));
    EXPECT_TRUE(Active("MainMenu/BottomButtons/Notice"));
    EXPECT_TRUE(hall->ButtonsEnabled());
}

// A lost connection takes the news window away with the other panels and leaves the hall to its play path
// as it would with no window open: the window's routine neither switches the bar on nor sets the phase.
TEST_F(HallNews, ALostConnectionTakesTheWindowAwayAndLeavesTheHallToThePlayPath) {
    // The hall is run twice within one test, so each run first tears down what the previous SetUp
    // built and starts from a fresh driver, server and hall.
    const auto hallAfterLostConnection = [this](bool newsOpen) {
        TearDown();
        SetUp();
        OpenHall();
        if (newsOpen) {
            Tap("MainMenu/BottomButtons/Notice");
            EXPECT_TRUE(Active("MainMenu/NewsWindow"));
        }
        KOTRIL_ServerPingWWW::OnPingError.Raise();
        driver->Step();
        EXPECT_FALSE(driver->Exists("MainMenu/NewsWindow"));
        EXPECT_EQ(KOTRIL_News::OnClose.CountOwnedBy(hall), 0u);
        EXPECT_TRUE(Active("MainMenu/BottomButtons/Notice"));
        // The news had switched the bar off; the offline logon that follows switches it on again.
        std::string states;
        // Four samples a quarter of a second apart cover the second after the loss, so a
        // difference that shows only for a while is caught as well as a wrong end state.
        for (int i = 0; i < 4; ++i) {
            driver->RunFor(0.25f);
            states += HallSupport::Dump(*hall) + "\n";
        }
        return states;
    };
    // The run without news serves as the expected value, so the test holds no fixed list of hall
    // states and follows changes to the play path.
    const std::string withoutNews = hallAfterLostConnection(false);
    EXPECT_EQ(hallAfterLostConnection(true), withoutNews);
}

TEST(NoticeReply, NoticesAreJoinedBetweenSeparators) {
    const std::string sep = KOTRIL_Notice::kSeparator;
    EXPECT_EQ(sep, "    -    ");
    // The separator also stands at both ends, so one notice has two and two notices have three.
    // Error id 0 does not discard the notices, and a reply with none, or one that cannot be
    // parsed, gives an empty banner.
    const struct {
        const char* reply;
        std::string banner;
    } cases[] = {
        {R"(<result><notice text="A"/><notice text="B"/></result>)", sep + "A" + sep + "B" + sep},
        {R"(<result><error id="0"/><message>hi</message><notice text="A"/></result>)", sep + "A" + sep},
        {R"(<result><error id="3"/></result>)", ""},
        {R"(<result/>)", ""},
        {"not xml <", ""},
    };
    LogCapture log;
    for (const auto& c : cases) EXPECT_EQ(KOTRIL_Notice::ReadNotices(c.reply), c.banner) << c.reply;
    std::string logged;
    // Only lines that begin with NOTICE are compared, so anything else logged, for the malformed
    // reply for instance, does not matter.
    for (const auto& line : log.Lines())
        if (line.text.rfind("NOTICE", 0) == 0) logged += "[" + line.text + "]";
    // A message is logged as its own text, while error 3, which came without one, is logged by its
    // number.
    EXPECT_EQ(logged, "[NOTICE hi][NOTICE Error 3]");
}

// The banner is built by hand with just a camera and its two labels, without hall or server, so
// that its movement can be checked alone.
class NoticeBanner : public ::testing::Test {
protected:
    void SetUp() override {
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        auto* g = GameObject::Create("Notice");
        // This is the hidden position: the banner slides from y -0.5 up to 0 to show and back down
        // when the notice has gone.
        g->transform.SetLocalPosition({0, -0.5f, 0});
        banner = g->AddComponent<KOTRIL_Notice>();
        // Both labels are made in one loop. The character at index 4 tells them apart: it is the
        // closing zero of "Text" and the N of "TextNews", which decides the field each mesh is
        // stored in.
        for (auto [name, x] : {std::pair{"Text", 8.9f}, std::pair{"TextNews", 6.9f}}) {
            auto* label = GameObject::Create(name, g);
            label->transform.SetLocalPosition({x, 0, 0});
            auto* mesh = label->AddComponent<TextMesh>();
            mesh->characterSize = 0.24f;
            mesh->anchor = TextAnchor::kMiddleLeft;
            (name[4] == 'N' ? banner->_textNews : banner->_text) = Ref<TextMesh>(mesh);
        }
        driver.Step();
    }
    HeadlessDriver driver;
    KOTRIL_Notice* banner = nullptr;
};

TEST_F(NoticeBanner, TheCopyScrollsOffTheScreenThenTheBannerSlidesOut) {
    const std::string notice = "    -    Twelve new cards in the shop    -    ";
    // Text makes the scrolling copies at once, before any frame runs, so they can be inspected
    // straight away.
    banner->Text(notice);
    ASSERT_TRUE(banner->IsShowed());
    GameObject* copy = banner->_textCloned.Get();
    ASSERT_TRUE(copy && banner->_textNewsCloned);
    EXPECT_EQ(copy->Parent(), banner->_text->GetGameObject());
    EXPECT_EQ(copy->GetComponent<TextMesh>()->text, notice);
    EXPECT_EQ(banner->_textNewsCloned->GetComponent<TextMesh>()->text, Util_Texts::getText(20011));
    // The slide in must be complete within 0.34 seconds; the slide out below gets the same time.
    driver.RunFor(0.34f);
    EXPECT_FLOAT_EQ(banner->GetTransform().LocalPosition().y, 0);
    // A second notice while one scrolls is ignored.
    banner->Text("other");
    EXPECT_EQ(banner->_textCloned->GetComponent<TextMesh>()->text, notice);

    Camera* camera = Camera::Main();
    const float width = copy->GetComponent<TextMesh>()->MeasuredWidth(*camera);
    ASSERT_GT(width, 3.0f);  // measured from the font, with no renderer
    // The copy is done once its local x passes one view width plus its own width to the left. With
    // a view 20 wide and a text 12 wide that would be -32.
    const float bound = -camera->ViewSize().x - width;
    float last = 0;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            // The position is noted only while the copy exists, so after the wait it holds the
            // last one seen before the copy was removed.
            if (banner->_textCloned) last = banner->_textCloned->transform.LocalPosition().x;
            return !banner->_textCloned;
        },
        30));
    // One frame moves the copy by the step time multiplied by the speed, so the last position may
    // lie at most two such moves short of the bound.
    EXPECT_LT(last, bound + 2 * driver.StepSeconds() * banner->_speed);
    EXPECT_GE(last, bound);  // the last position on screen was not yet past the bound
    // The banner counts as not shown as soon as its copies are gone, while the slide out is still
    // to come.
    EXPECT_FALSE(banner->IsShowed());
    EXPECT_FALSE(banner->_textNewsCloned);
    driver.RunFor(0.34f);
    EXPECT_FLOAT_EQ(banner->GetTransform().LocalPosition().y, -0.5f);
    banner->Text("next");
    EXPECT_TRUE(banner->IsShowed());
}

TEST_F(NoticeBanner, AVeryLongNoticeIsMeasuredAndLeavesTheScreenToo) {
    std::string notice;
    // The phrase has 20 characters, so the notice is 8000 long.
    for (int i = 0; i < 400; ++i) notice += "A very long notice. ";
    banner->Text(notice);
    const float width = banner->_textCloned->GetComponent<TextMesh>()->MeasuredWidth(*Camera::Main());
    EXPECT_GT(width, 400.0f);
    // At 400 units a second the ten-second limit leaves room for about 4000 units of travel.
    banner->_speed = 400;
    ASSERT_TRUE(driver.RunUntil([this] { return !banner->IsShowed(); }, 10));
    EXPECT_FALSE(banner->_textCloned);
}

// The hall online with a reachability monitor against the fake server, whose test script answers as the
// test says.
class NoticePoller : public HallPanelFixture {
protected:
    void SetUp() override {
        HallPanelFixture::SetUp();
        // The reachability state is static, so it is cleared before the monitor is created and
        // again in TearDown; otherwise one test's connection would carry over into the next.
        KOTRIL_ServerPingWWW::ResetForTests();
        // The handler takes its own copy of the shared pointer, so the flag lives as long as the
        // server keeps the handler. Being atomic, it can be switched by the test while requests
        // are answered.
        server->Handle(Script("test_connection.php"), [up = reachable](const FakeRequest&) {
            return *up ? FakeResponse{200, "<result/>"} : FakeResponse{500, ""};
        });
        server->Reply(Script("notice.php"), R"(<result><notice text="A"/><notice text="B"/></result>)");
        GameObject::Create("Ping")->AddComponent<KOTRIL_ServerPingWWW>();
        OpenHall(false);
    }
    void TearDown() override {
        HallPanelFixture::TearDown();
        KOTRIL_ServerPingWWW::ResetForTests();
    }
    std::size_t Posts() const { return server->RequestsTo(Script("notice.php")).size(); }
    // Starts false, so the server counts as unreachable until a test says otherwise.
    std::shared_ptr<std::atomic<bool>> reachable = std::make_shared<std::atomic<bool>>(false);
};

TEST_F(NoticePoller, PostsSevenSecondsAfterTheServerIsReachableAndNeverWhileANoticeShows) {
    // Three checks have gone out by now, so the absence of posts holds over repeated failures and
    // not just before the first answer.
    ASSERT_TRUE(RunUntil([this] { return server->RequestsTo(Script("test_connection.php")).size() >= 3; }));
    EXPECT_FALSE(KOTRIL_ServerPingWWW::IsConnect());
    EXPECT_EQ(Posts(), 0u);
    *reachable = true;
    ASSERT_TRUE(RunUntil([] { return KOTRIL_ServerPingWWW::IsConnect(); }));
    // Stops just short of the seven seconds, which count from the connection and not from the
    // opening of the hall.
    driver->RunFor(6.9f);
    EXPECT_EQ(Posts(), 0u);
    ASSERT_TRUE(RunUntil([this] { return Posts() == 1; }, 30));
    EXPECT_EQ(FormsTo("notice.php"), std::vector<std::string>{"count=10"});
    KOTRIL_Notice* banner = hall->_notice.Get();
    ASSERT_TRUE(RunUntil([banner] { return banner->IsShowed(); }));
    EXPECT_EQ(banner->_textCloned->GetComponent<TextMesh>()->text, "    -    A    -    B    -    ");
    // Almost at a standstill, the notice stays up for the next 16 seconds. That is more than two
    // full waits, so a poller that ignored the banner would have posted again.
    banner->_speed = 0.01f;
    driver->RunFor(16);
    EXPECT_EQ(Posts(), 1u);
    // Now the notice leaves the screen quickly, and the wait starts over from there: nothing is
    // posted 6.5 seconds later, and the second post follows after that.
    banner->_speed = 2000;
    ASSERT_TRUE(RunUntil([banner] { return !banner->IsShowed(); }));
    driver->RunFor(6.5f);
    EXPECT_EQ(Posts(), 1u);
    ASSERT_TRUE(RunUntil([this] { return Posts() == 2; }, 60));
}

// A mark against the fake server's date file; the record is the hall's (tag "").
class Marks : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        PlayerPrefs::DeleteAll();
        Util_File::UseTag("");
    }
    // Writes through the same file layer the mark reads with, so the record is in the form the
    // mark expects, whatever the text says.
    void Store(const std::string& text) {
        auto file = Util_File::OpenWrite(KOTRIL_Notifica::kDefaultFile, 32768);
        file->Write(text);
        file->Close(true, false);
    }
    // Gives "-" when there is no record and "unreadable" when opening or reading throws, so a test
    // can tell a missing record from a damaged one.
    std::string Stored() {
        try {
            auto file = Util_File::OpenRead(KOTRIL_Notifica::kDefaultFile, true, false);
            return file ? file->ReadString() : "-";
        } catch (const std::exception&) {
            return "unreadable";
        }
    }
    // A mark with its dot, not yet started.
    GameObject* Make(bool manualDisable) {
        // The dot has to be the first child, as the tests read it back with GetChild(0), and it
        // starts switched off so that an active dot means the mark lit it.
        auto* g = GameObject::Create("Mark");
        GameObject::Create("Dot", g)->SetActive(false);
        // The field follows the newest mark, so a later Save acts on the one made last.
        mark = g->AddComponent<KOTRIL_Notifica>();
        mark->_manualDisable = manualDisable;
        mark->_onNews.AddListener([this] { ++raised; });
        return g;
    }
    // A mark that runs its check; true when it lit.
    bool Run(bool manualDisable = false) {
        GameObject* g = Make(manualDisable);
        // Earlier marks may have asked for the same file, so the wait is for a request beyond
        // those already counted. Offline no request comes, and waiting for one would fail the
        // test.
        const std::size_t before = server->RequestsTo(kPath).size();
        if (!KOTRIL_GameData::OFFLINE) {
            EXPECT_TRUE(RunUntil([&] { return server->RequestsTo(kPath).size() > before; }));
        }
        Settle(5);
        return g->GetChild(0)->ActiveSelf();
    }
    static constexpr const char* kPath = "/qvgame/notifynewcards.txt";
    KOTRIL_Notifica* mark = nullptr;
    int raised = 0;
};

TEST_F(Marks, DateTable) {
    // A mark lights only for a date later than its record, time of day included: after 2026-12-25
    // 00:00:00, 08:30 on the same day lights it. Without manual disable, lighting also stores the
    // new date. An unusable published date changes nothing, while an unusable record counts as
    // none.
    const struct {
        const char* name;
        std::optional<std::string> stored;     // a record holding this text
        const char* raw;                       // or this raw stored-preference text
        std::optional<std::string> published;  // none: the file is missing
        bool offline;
        bool lit;
        const char* after;  // the record afterwards
    } cases[] = {
        {"first run", {}, nullptr, "2026-12-25", false, true, "2026-12-25 00:00:00"},
        {"same date again", "2026-12-25 00:00:00", nullptr, "2026-12-25\r\n", false, false,
         "2026-12-25 00:00:00"},
        {"a later date", "2026-12-25 00:00:00", nullptr, "2026-12-25 08:30:00", false, true,
         "2026-12-25 08:30:00"},
        {"dotted date", "2026-12-25 00:00:00", nullptr, "01.01.2027", false, true, "2027-01-01 00:00:00"},
        {"an earlier date", "2026-12-25 00:00:00", nullptr, "2026-12-24", false, false,
         "2026-12-25 00:00:00"},
        {"offline", {}, nullptr, "2026-12-25", true, false, "-"},
        {"the no-date day", {}, nullptr, "28.06.1975", false, false, "-"},
        {"before it", {}, nullptr, "1975-06-27", false, false, "-"},
        {"empty file", {}, nullptr, "", false, false, "-"},
        {"garbage", {}, nullptr, "soon!", false, false, "-"},
        {"culture-bound form", {}, nullptr, "12/25/2026", false, false, "-"},
        {"no such day", {}, nullptr, "2026-02-30", false, false, "-"},
        {"missing file", {}, nullptr, std::nullopt, false, false, "-"},
        {"in the future", "2026-12-25 00:00:00", nullptr, "2999-01-01", false, true, "2999-01-01 00:00:00"},
        {"a record that is no date", "yesterday", nullptr, "2026-12-25", false, true, "2026-12-25 00:00:00"},
        {"a damaged record", {}, "%%not base64%%", "2026-12-25", false, true, "2026-12-25 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        if (c.stored) Store(*c.stored);
        // Goes past the file layer, so the stored text is not in the form that layer writes.
        if (c.raw) PlayerPrefs::SetString(KOTRIL_Notifica::kDefaultFile, c.raw);
        if (c.published)
            server->Reply(kPath, *c.published, "text/plain");
        else
            server->Fail(kPath, 404);
        KOTRIL_GameData::OFFLINE = c.offline;
        // The counter belongs to the fixture and would otherwise add up over the cases.
        raised = 0;
        EXPECT_EQ(Run(), c.lit);
        EXPECT_EQ(raised, c.lit ? 1 : 0);
        EXPECT_EQ(Stored(), c.after);
        KOTRIL_GameData::OFFLINE = false;
    }
    // Fifteen of the sixteen cases are online and each accounts for one request, so a missing file
    // is not asked for again.
    EXPECT_TRUE(server->RequestsTo(kPath).size() == std::size(cases) - 1);  // none offline
}

TEST_F(Marks, WithManualDisableTheMarkLightsUntilSaveStoresTheDate) {
    server->Reply(kPath, "2026-12-25", "text/plain");
    EXPECT_TRUE(Run(true));
    EXPECT_EQ(Stored(), "-");
    // The second mark lights too, because with manual disable lighting alone leaves the record
    // untouched.
    EXPECT_TRUE(Run(true));
    // Save stores the date this latest mark has fetched, so the third mark finds an equal date and
    // stays dark.
    mark->Save();
    EXPECT_EQ(Stored(), "2026-12-25 00:00:00");
    EXPECT_FALSE(Run(true));
}

// The news opened while its date is still on its way: the date is stored as seen once it comes, and the
// mark does not light, in this visit nor the next.
TEST_F(Marks, SavedWhileTheDateIsOnItsWayTheMarkStaysDarkAndTheDateIsStored) {
    // Save moves the record forward only: with 2027-01-01 stored, the published 2026-12-25 does
    // not replace it.
    const struct {
        const char* name;
        std::optional<std::string> stored;
        const char* after;
    } cases[] = {
        {"no record", {}, "2026-12-25 00:00:00"},
        {"an older record", "2026-12-01 00:00:00", "2026-12-25 00:00:00"},
        {"a later record stays", "2027-01-01 00:00:00", "2027-01-01 00:00:00"},
    };
    server->Reply(kPath, "2026-12-25", "text/plain");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        if (c.stored) Store(*c.stored);
        raised = 0;
        server->Hold(kPath);
        GameObject* g = Make(true);
        // The reply is held back and the request must have arrived first, so Save falls exactly
        // between the question and its answer.
        ASSERT_TRUE(RunUntil([this] { return server->Holding(kPath); }));
        mark->Save();  // the news opens
        server->Release(kPath);
        Settle(5);
        EXPECT_FALSE(g->GetChild(0)->ActiveSelf());
        EXPECT_EQ(raised, 0);
        EXPECT_EQ(Stored(), c.after);
        EXPECT_FALSE(Run(true)) << "the next visit";
        // The round's first mark goes before the next round resets the record and the counter it
        // shares.
        Object::Destroy(g);
    }
}

TEST(MarkDates, RecordsAndFilesReadWithoutTheCulture) {
    // A T between date and time is accepted on reading, but the text form always has a space
    // there.
    EXPECT_EQ(KOTRIL_Notifica::DateText(*KOTRIL_Notifica::ParseDate("2026-12-25T07:05:09")),
              "2026-12-25 07:05:09");
    // Surrounding spaces are ignored and a date without a time means midnight. 2024 is a leap
    // year, so 29 February is valid here and refused for 2023 below.
    EXPECT_EQ(KOTRIL_Notifica::DateText(*KOTRIL_Notifica::ParseDate(" 29.02.2024 ")), "2024-02-29 00:00:00");
    // Parsing is strict: month 13, hour 24, an hour of one digit and dates with slashes are all
    // refused, not corrected.
    for (const char* bad :
         {"29.02.2023", "2026-13-01", "2026-12-25 24:00:00", "2026-12-25 7:05:09", "25/12/2026"})
        EXPECT_FALSE(KOTRIL_Notifica::ParseDate(bad)) << bad;
}

}  // namespace
