// The picture download and update against the loopback server.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "foundation/file.h"
#include "foundation/online_fixture.h"
#include "foundation/texture_2d.h"
#include "platform/engine/game_object.h"
#include "platform/formats/png.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"
#include "server/card_picture_checks.h"
#include "server/server_download_cards.h"
#include "server/server_update_cards.h"
#include "server/skip_update.h"
#include "support/temp_dir.h"

namespace {

// Sixteen bytes make the 2 by 2 picture at four channels a pixel, all set to 90. The result is a
// real encoded PNG, because the tests need a picture that the code under test can decode.
std::string PngBytes() {
    auto bytes = Png::Encode(PngImage{2, 2, std::vector<std::uint8_t>(16, 90)});
    return std::string(bytes.begin(), bytes.end());
}

// What the four event handlers saw during one run. A count of -1000 means that its event has not
// come. Zero or -1 could not serve as that mark, since a shorter list really reports -1.
struct Outcome {
    int downloaded = -1000;
    int errors = 0;
    int updated = -1000;
    int updateErrors = 0;
};
// The handlers are plain functions without a context argument, so they leave their results here. A
// test that runs the component twice must reset this first, or the second wait ends at once on the
// old result.
Outcome g_out;
void Downloaded(int n) {
    g_out.downloaded = n;
}
void DownloadError() {
    ++g_out.errors;
}
void Updated(int n) {
    g_out.updated = n;
}
void UpdateError() {
    ++g_out.updateErrors;
}

// Runs the download and update components against the loopback server, with a temporary folder as
// the data root. A test prepares the replies, calls RunDownload or RunUpdate, then looks at g_out,
// the folder and the requests the server saw.
class CardDownload : public ::testing::Test {
protected:
    void SetUp() override {
        // The events outlive a test, so they are emptied before the handlers are added. Otherwise
        // each handler would be registered once more per test and the error counts would grow.
        ClassEvents::ResetAll();
        g_out = {};
        // The root is shared by the whole process. It is kept here so that TearDown can put it
        // back before the temporary folder goes.
        _oldRoot = DataFolder::Root();
        DataFolder::SetRoot(dir.Path());
        PlayerPrefs::UseMemoryStore();
        Util_File::UseTag("");
        KOTRIL_ServerDownloadCards::OnImagesDownloaded.Add(&Downloaded);
        KOTRIL_ServerDownloadCards::OnImagesError.Add(&DownloadError);
        KOTRIL_ServerUpdateCards::OnImagesUpdated.Add(&Updated);
        KOTRIL_ServerUpdateCards::OnImagesUpdateError.Add(&UpdateError);
    }
    void TearDown() override { DataFolder::SetRoot(_oldRoot); }
    void ServePicture(const std::string& name) {
        online.server.Handle("/qvgame/cards/" + name + ".png", [p = PngBytes()](const FakeRequest&) {
            return FakeResponse{200, p, "image/png"};
        });
    }
    // Answers `failures` times with `status`, then with the picture.
    std::shared_ptr<std::atomic<int>> FailThenServe(const std::string& path, int failures, int status) {
        // The handler and the test share this counter. The handler keeps its own copy of the
        // pointer, so the count stays valid however long the route remains registered.
        auto calls = std::make_shared<std::atomic<int>>(0);
        online.server.Handle(path, [calls, failures, status, p = PngBytes()](const FakeRequest&) {
            // The counter is compared before it is raised. With failures = 2, requests 0 and 1 get
            // the status and the third gets the picture, which leaves the counter at 3.
            if ((*calls)++ < failures) return FakeResponse{status, "no"};
            return FakeResponse{200, p, "image/png"};
        });
        return calls;
    }
    // Creates a fresh component and runs frames until either event has arrived. True means only
    // that the run ended, perhaps in an error; false means that neither event came in time.
    // Callers therefore still check g_out.
    bool RunDownload(float seconds = 5) {
        GameObject::Create("Download")->AddComponent<KOTRIL_ServerDownloadCards>();
        return driver.RunUntil([] { return g_out.downloaded != -1000 || g_out.errors > 0; }, seconds);
    }
    bool RunUpdate(float seconds = 5) {
        GameObject::Create("Update")->AddComponent<KOTRIL_ServerUpdateCards>();
        return driver.RunUntil([] { return g_out.updated != -1000 || g_out.updateErrors > 0; }, seconds);
    }
    bool Saved(const std::string& name) const { return std::filesystem::exists(dir / (name + ".png")); }

    std::filesystem::path _oldRoot;
    ScopedTempDir dir{"card-download"};
    HeadlessDriver driver{nullptr, 0.1f};
    OnlineFixture online;
};

}  // namespace

TEST(CardPictureChecks, NamesAndAddressesFromOutside) {
    // A dot inside a name is allowed; only the forms listed below are refused.
    for (const char* good : {"bear", "Card_01", "volpe.rossa"})
        EXPECT_TRUE(CardPictureChecks::IsPlainName(good));
    // These cover the empty name, both kinds of path separator, the parent folder and control
    // characters, including 0x7f at the end of a name.
    for (const char* bad : {"", "../x", "a/b", "a\\b", "..", "a\nb", "a\x7f"})
        EXPECT_FALSE(CardPictureChecks::IsPlainName(bad)) << bad;
    EXPECT_TRUE(CardPictureChecks::IsWebAddress("https://h/x.png"));
    for (const char* bad : {"file:///etc/passwd", "ftp://h/x", "gopher://h", "/etc/passwd"})
        EXPECT_FALSE(CardPictureChecks::IsWebAddress(bad)) << bad;
    // A picture claiming a huge side is refused before it is decoded.
    auto bytes = Png::Encode(PngImage{2, 2, std::vector<std::uint8_t>(16, 1)});
    bytes[18] = 0x7f;  // width 0x7f0002
    EXPECT_FALSE(CardPictureChecks::DecodePicture(bytes));
}

TEST_F(CardDownload, FetchesOnlyTheAppendedPicturesAndStoresTheList) {
    ASSERT_TRUE(KOTRIL_ServerDownloadCards::WriteStoredList("@old@1\n"));
    // Only lines that start with @ count as entries, so this list has two against one stored. The
    // doubled @ in front of "new" does not hide the name, and the line ending in \r\n still counts
    // as the old entry.
    online.server.Reply("/qv/scripts/cards.php", "@old@1\r\nno at sign\n\n@@new@2\n");
    ServePicture("new");
    ASSERT_TRUE(RunDownload());
    EXPECT_EQ(g_out.downloaded, 1);
    EXPECT_TRUE(Saved("new"));
    EXPECT_TRUE(online.server.RequestsTo("/qvgame/cards/old.png").empty());
    // The list is kept exactly as the server sent it, with the \r, the blank line and the line
    // without an @.
    EXPECT_EQ(KOTRIL_ServerDownloadCards::ReadStoredList(), "@old@1\r\nno at sign\n\n@@new@2\n");
    // The component's object is gone one step after the report, so a later run can create its own.
    driver.Step(1);
    EXPECT_FALSE(driver.Exists("Download"));
}

TEST_F(CardDownload, ShorterOrEqualListsFetchNothingAndReportTheDifference) {
    // Two entries are stored and one is served, so the reported count is 1 - 2 = -1. Nothing is
    // fetched, yet the shorter list still replaces the stored one.
    ASSERT_TRUE(KOTRIL_ServerDownloadCards::WriteStoredList("@a@\n@b@\n"));
    online.server.Reply("/qv/scripts/cards.php", "@a@\n");
    ASSERT_TRUE(RunDownload());
    EXPECT_EQ(g_out.downloaded, -1);
    EXPECT_EQ(KOTRIL_ServerDownloadCards::ReadStoredList(), "@a@\n");
}

TEST_F(CardDownload, FourHundredIsRetriedThreeTimesOtherStatusesFailAtOnce) {
    // The requests field counts the first try as well. Three 400 replies followed by the picture
    // make four requests and succeed; a fourth 400 also makes four requests, and then the run
    // gives up.
    struct Case {
        int failures;
        int status;
        bool ok;
        int requests;
    };
    for (Case c :
         {Case{3, 400, true, 4}, Case{4, 400, false, 4}, Case{1, 404, false, 1}, Case{1, 500, false, 1}}) {
        g_out = {};
        // Without this, the list saved by the successful first case would equal the served one,
        // and the later cases would not request the picture at all.
        std::filesystem::remove(dir / "download.bin");
        online.server.Reply("/qv/scripts/cards.php", "@p@\n");
        auto calls = FailThenServe("/qvgame/cards/p.png", c.failures, c.status);
        ASSERT_TRUE(RunDownload()) << c.status;
        EXPECT_EQ(g_out.errors == 0, c.ok) << c.failures << " x " << c.status;
        EXPECT_EQ(calls->load(), c.requests) << c.failures << " x " << c.status;
        // A failed download keeps the list as it was, so the pictures are fetched next time.
        EXPECT_EQ(KOTRIL_ServerDownloadCards::ReadStoredList().empty(), !c.ok);
        // Lets the finished component's object go before the next case creates another of the same
        // name.
        driver.Step(1);
    }
}

TEST_F(CardDownload, BadListsPicturesAndNamesEndInTheErrorEvent) {
    // With nothing stored, an empty reply is still an error and not a list that happens to bring
    // no news.
    ASSERT_TRUE(KOTRIL_ServerDownloadCards::WriteStoredList(""));
    online.server.Reply("/qv/scripts/cards.php", "");
    ASSERT_TRUE(RunDownload());
    EXPECT_EQ(g_out.errors, 1);

    // A name that would leave the folder is never fetched nor written; a bad picture does not stop the rest.
    g_out = {};
    driver.Step(1);
    // Two of the three entries are bad. The good one comes last, so it is reached only if the run
    // goes on after both.
    online.server.Reply("/qv/scripts/cards.php", "@../escape@\n@junk@\n@fine@\n");
    online.server.Reply("/qvgame/cards/junk.png", "not a picture");
    ServePicture("fine");
    ASSERT_TRUE(RunDownload());
    // One error event stands for the whole run, however many pictures failed, and no count is
    // reported beside it.
    EXPECT_EQ(g_out.errors, 1);
    EXPECT_EQ(g_out.downloaded, -1000);
    EXPECT_TRUE(Saved("fine"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "escape.png"));
    EXPECT_TRUE(online.server.RequestsTo("/qvgame/cards/../escape.png").empty());
    // The list stays unsaved although one picture arrived, so the next run treats all the entries
    // as new again.
    EXPECT_EQ(KOTRIL_ServerDownloadCards::ReadStoredList(), "");
}

TEST_F(CardDownload, AStalledPictureIsGivenUpAfterFiveSecondsOfFrames) {
    online.server.Reply("/qv/scripts/cards.php", "@slow@\n");
    online.server.Hang("/qvgame/cards/slow.png", 30, PngBytes());
    // The wait is longer than the five seconds after which the component gives up and far shorter
    // than the 30 the server holds the reply, so the error must come from the component's own
    // limit.
    ASSERT_TRUE(RunDownload(8));
    EXPECT_EQ(g_out.errors, 1);
}

TEST_F(CardDownload, APictureThatCannotBeSavedIsFetchedAgainNextTime) {
    // A folder that is not empty takes the picture's file name, so the write must fail although
    // the download itself succeeds.
    std::filesystem::create_directories(dir / "stuck.png" / "in-the-way");
    online.server.Reply("/qv/scripts/cards.php", "@stuck@\n");
    ServePicture("stuck");
    int writeErrors = 0;
    // Only the address matters: it identifies the listener, so that Remove finds the one that Add
    // registered.
    static const int key = 0;
    Util_Texture2D::OnWriteFile.Add(nullptr, &key, [&](std::string) { ++writeErrors; });
    ASSERT_TRUE(RunDownload());
    // The listener refers to a local variable and must be gone before the test returns.
    Util_Texture2D::OnWriteFile.Remove(nullptr, &key);
    // The count tells how many pictures were fetched, not how many were saved. The failed write
    // shows only in its own event and in the list, which stays unsaved.
    EXPECT_EQ(g_out.downloaded, 1);
    EXPECT_EQ(writeErrors, 1);
    EXPECT_EQ(KOTRIL_ServerDownloadCards::ReadStoredList(), "");
}

TEST_F(CardDownload, UpdateSkipsAppliedGroupsAndItsTagsSurviveARestart) {
    GameObject::Create("Skip")->AddComponent<KOTRIL_SkipUpdate>();
    KOTRIL_SkipUpdate::Add("v1");
    // The list names its files by full address, while the server's handlers are registered by path
    // alone. Both must lead to the same place.
    std::string base = online.server.BaseUrl() + "qvgame/cards/update/";
    online.server.Reply("/qvgame/cards/update/update.xml", "<updates><update tag=\"v1\"><download file=\"" +
                                                               base +
                                                               "old.png\" tag=\"old\"/></update>"
                                                               "<update tag=\"v2\"><download file=\"" +
                                                               base +
                                                               "x.png\" tag=\"x\"/>"
                                                               "<download file=\"" +
                                                               base +
                                                               "y.png\" tag=\"y\"/></update>"
                                                               "<update tag=\"empty\"/></updates>");
    auto x = FailThenServe("/qvgame/cards/update/x.png", 2, 404);  // 404 is retried here
    // With zero failures the first request already gets the picture, and the status passed here is
    // not used.
    FailThenServe("/qvgame/cards/update/y.png", 0, 200);
    ASSERT_TRUE(RunUpdate());
    // Counts the pictures of the group v2 only. The group v1 was already applied, so its picture
    // is never requested.
    EXPECT_EQ(g_out.updated, 2);
    EXPECT_EQ(x->load(), 3);
    EXPECT_TRUE(Saved("x"));
    EXPECT_TRUE(Saved("y"));
    EXPECT_TRUE(online.server.RequestsTo("/qvgame/cards/update/old.png").empty());
    // A group without downloads counts as applied too, and the new tags follow the old one in list
    // order.
    EXPECT_EQ(KOTRIL_SkipUpdate::TAG(), (std::vector<std::string>{"v1", "v2", "empty"}));
    EXPECT_TRUE(Util_File::Exists("version", true));

    // A later run reads the tags back.
    driver.Step(1);
    // The first component has to be gone before the second is created, so that the answers below
    // come from a new start.
    Object::Destroy(GameObject::FindByPath("Skip"));
    driver.Step(1);
    GameObject::Create("Skip2")->AddComponent<KOTRIL_SkipUpdate>();
    EXPECT_TRUE(KOTRIL_SkipUpdate::Contains("v2"));
    EXPECT_TRUE(KOTRIL_SkipUpdate::Contains("empty"));
}

TEST_F(CardDownload, AGroupWithAnUnsavedPictureIsNotAppliedAndBadListsFail) {
    GameObject::Create("Skip")->AddComponent<KOTRIL_SkipUpdate>();
    std::string base = online.server.BaseUrl() + "qvgame/cards/update/";
    // One group fails in two ways: a file that is not a picture, and an address that is not a web
    // address. Still there is a single error event, and the group's tag is not recorded, so it is
    // not skipped later.
    online.server.Reply("/qvgame/cards/update/update.xml",
                        "<updates><update tag=\"bad\"><download file=\"" + base +
                            "junk.png\" tag=\"junk\"/>"
                            "<download file=\"file:///etc/passwd\" tag=\"passwd\"/></update></updates>");
    online.server.Reply("/qvgame/cards/update/junk.png", "garbage");
    ASSERT_TRUE(RunUpdate());
    EXPECT_EQ(g_out.updateErrors, 1);
    EXPECT_FALSE(KOTRIL_SkipUpdate::Contains("bad"));
    EXPECT_FALSE(Saved("passwd"));

    // A group without a tag, a download without a file and XML that breaks off each end in one
    // error event.
    for (const char* list : {"<updates><update><download file=\"x\" tag=\"y\"/></update></updates>",
                             "<updates><update tag=\"t\"><download tag=\"y\"/></update></updates>", "<cut"}) {
        g_out = {};
        driver.Step(1);
        online.server.Reply("/qvgame/cards/update/update.xml", list);
        ASSERT_TRUE(RunUpdate()) << list;
        EXPECT_EQ(g_out.updateErrors, 1) << list;
    }
}

TEST_F(CardDownload, AStalledUpdateListEndsInTheErrorEvent) {
    // Here the list itself hangs, so the time limit has to cover the first request and not only
    // the pictures.
    online.server.Hang("/qvgame/cards/update/update.xml", 30);
    ASSERT_TRUE(RunUpdate(8));
    EXPECT_EQ(g_out.updateErrors, 1);
}
