/*
 * Runs library scenes that download a picture, fill the preferences and shape Arabic text, and
 * looks at what they leave behind. The download tests boot a scene against a local https server:
 * the address goes in through an environment variable, frames and network polls alternate, and the
 * data folder then shows whether a picture was kept. Server origin, trusted certificate and
 * environment are process-wide, so the fixture sets them up and undoes them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/library_test_scenes.h"
#include "foundation/test_arabo.h"
#include "foundation/test_download_sprite.h"
#include "foundation/texture_2d.h"
#include "foundation/urls.h"
#include "platform/engine/event.h"
#include "platform/engine/log.h"
#include "platform/formats/png.h"
#include "platform/headless/headless_driver.h"
#include "platform/net/http.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/text_mesh.h"
#include "support/fake_server.h"
#include "support/temp_dir.h"

namespace {

TEST(LibraryDownloadScene, SavesOnlyUnderAPlainName) {
    // The name is the last path segment once closing slashes are dropped. Dot segments, a missing
    // path and a backslash give an empty name, so no part of an address can lead a save outside
    // its folder.
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8/pics/speck.png", "speck.png"},
        {"http://127.0.0.1:8/pics//speck.png//", "speck.png"},
        {"http://127.0.0.1:8/pics/..", ""},
        {"http://127.0.0.1:8/.", ""},
        {"http://127.0.0.1:8", ""},
        {"http://127.0.0.1:8/a\\..\\b.png", ""},
        {"speck.png", "speck.png"},
    };
    for (const auto& [url, name] : cases) EXPECT_EQ(Test_DownloadSprite::PlainName(url), name) << url;
}

class LibraryDownload : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::UseMemoryStore();
        ClassEvents::ResetAll();
        DataFolder::SetRoot(folder.Path());
        Http::SetTrustedCaFile(FakeServer::CaFile());
        // The base address ends with a slash, while the origin is set without one.
        std::string origin = server.BaseUrl();
        origin.pop_back();
        ASSERT_TRUE(KOTRIL_Urls::SetOrigin(origin));
        // Four pixels of four channels make 16 bytes, all 90, so one byte is enough to recognise
        // the picture after the round trip.
        PngImage picture{2, 2, std::vector<std::uint8_t>(16, 90)};
        std::vector<std::uint8_t> png = Png::Encode(picture);
        server.Reply("/pics/speck.png", std::string(png.begin(), png.end()), "image/png");
        // Declared as a PNG but not decodable, this reply separates a finished transfer from a
        // usable picture.
        server.Reply("/pics/broken.png", "not a picture", "image/png");
    }
    void TearDown() override {
        Http::Shutdown();
        Http::SetTrustedCaFile("");
        KOTRIL_Urls::SetOrigin(KOTRIL_Urls::kDefaultOrigin);
        unsetenv("KOTRIL_TEST_PICTURE_URL");
        ClassEvents::ResetAll();
    }
    // Sets the address before booting, so that the scene finds it in place. A failed boot
    // assertion leaves just this helper; the calling test carries on.
    void Run(const std::string& url, int frames) {
        setenv("KOTRIL_TEST_PICTURE_URL", url.c_str(), 1);
        ASSERT_TRUE(driver.Boot("TestDownloadSprite"));
        for (int i = 0; i < frames; ++i) {
            // Waiting briefly on the sockets before each step gives replies time to arrive; bare
            // steps could use up all frames first.
            Http::WaitAndPoll(5);
            driver.Step();
        }
    }
    ScopedTempDir folder{"library-download"};
    FakeServer server{FakeServer::kHttps};
    HeadlessDriver driver{LibraryTestScenes::Register};
};

TEST_F(LibraryDownload, KeepsADownloadedPictureOnlyWhenOneArrived) {
    LogCapture log;
    // Host and port are right, but the scheme is http where the configured origin is https. The
    // scene must refuse before connecting, which the empty request list proves.
    Run("http://127.0.0.1:" + std::to_string(server.Port()) + "/pics/speck.png", 10);
    EXPECT_TRUE(log.Contains("configured game server"));
    EXPECT_TRUE(server.Requests().empty());
    Run(server.Url("/pics/broken.png"), 60);
    // No reply is registered for this path, so it covers a failed request, while the one before
    // covers a reply that is no picture. Neither may leave a file.
    Run(server.Url("/pics/missing.png"), 60);
    EXPECT_FALSE(Util_Texture2D::Load("broken.png"));
    EXPECT_FALSE(Util_Texture2D::Load("missing.png"));
    Run(server.Url("/pics/speck.png"), 200);
    std::optional<PngImage> saved = Util_Texture2D::Load("speck.png");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width, 2);
    EXPECT_EQ(saved->rgba[0], 90);
}

TEST(LibraryScenesDrawn, PreferencesAndArabicScenes) {
    PlayerPrefs::UseMemoryStore();
    HeadlessDriver driver(LibraryTestScenes::Register, 0.1f);
    ASSERT_TRUE(driver.Boot("TestPreferencesException"));
    driver.Step();
    auto* text = driver.Find("TestPreferencesException")->GetComponent<TextMesh>();
    EXPECT_EQ(text->Text(), "Salvato...");
    EXPECT_EQ(PlayerPrefs::GetString("fail").size(), 1u << 20);
    // With steps of 0.1 s this is about 22 frames, enough for the scene to remove the
    // 1,048,576-character value it stored.
    driver.RunFor(2.2f);
    EXPECT_FALSE(PlayerPrefs::HasKey("fail"));

    ASSERT_TRUE(driver.Boot("TestArabo"));
    driver.Step();
    // Expected are joined letter forms in display order: the word's last letter comes first, while
    // each vowel mark still follows its own letter.
    EXPECT_EQ(driver.Find("TestArabo")->GetComponent<TestArabo>()->Shown(),
              "\uFE8E\uFE92\u064B\uFEA3\u064E\uFEAE\u0652\uFEE3\u064E");
}

}  // namespace
