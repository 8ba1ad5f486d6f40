/*
 * Saves pictures to the data folder, loads them back as images and sprites, and downloads pictures
 * from a local test server. Each fixture test works in its own temporary folder and collects the
 * names of failed writes through a static event, since saving reports failure that way. Reading
 * reports failure by returning nothing. The download test also needs frames to run, because
 * replies are handled in a hook that each driver step calls.
 */
#include "foundation/texture_2d.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/download_sprite.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/data_folder.h"
#include "support/fake_server.h"
#include "support/net_pump.h"
#include "support/temp_dir.h"

namespace {

// Fills all four channels, alpha included, with i * 37 cut to a byte: byte 7 is 259 - 256 = 3. As
// 37 is odd, values repeat only after 256 bytes, so the 64 bytes of a 4x4 picture are all
// different and a swapped channel or row would show.
PngImage Checker(int side) {
    PngImage image{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side * 4))};
    for (std::size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<std::uint8_t>(i * 37);
    return image;
}

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        DataFolder::SetRoot(dir.Path() / "data");
        // The reset has to come before the handler is added, or it would remove that handler too.
        // The one in TearDown drops it again before the fixture it points to is gone.
        ClassEvents::ResetAll();
        Util_Texture2D::OnWriteFile.Add(nullptr, this, [this](std::string f) { failedWrites.push_back(f); });
    }
    void TearDown() override { ClassEvents::ResetAll(); }
    ScopedTempDir dir{"pictures"};
    std::vector<std::string> failedWrites;
};

}  // namespace

TEST_F(PictureFiles, SavedPictureLoadsBackAsATenthOfAUnitSprite) {
    Util_Texture2D::Save("lion_pet.png", Checker(4));
    EXPECT_TRUE(failedWrites.empty());
    const auto back = Util_Texture2D::Load("lion_pet.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 4);
    EXPECT_EQ(back->rgba, Checker(4).rgba);
    const auto sprite = Util_Texture2D::CreateSpriteFromFile("lion_pet.png");
    ASSERT_TRUE(sprite);
    EXPECT_NEAR(sprite->WorldSize().x, 0.1f, 1e-6f);
    EXPECT_NEAR(sprite->WorldSize().y, 0.1f, 1e-6f);
    EXPECT_EQ(sprite->pivot, Vector2(0.5f, 0.5f));
    // Only the picture is left in the folder: the temporary file was renamed into place.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "data")) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "lion_pet.png");
    }
    EXPECT_EQ(files, 1);
}

TEST_F(PictureFiles, NamesThatLeaveTheFolderAreRefused) {
    Util_Texture2D::Save("ok.png", Checker(2));
    // These names cover a step up, a subfolder, an empty name and the parent folder itself. Each
    // refused save reports its name once; refused loads add nothing to the list.
    for (const std::string name : {"../x.png", "sub/x.png", "", ".."}) {
        Util_Texture2D::Save(name, Checker(2));
        EXPECT_FALSE(Util_Texture2D::Load(name)) << name;
        EXPECT_FALSE(Util_Texture2D::CreateSpriteFromFile(name)) << name;
    }
    EXPECT_EQ(failedWrites, (std::vector<std::string>{"../x.png", "sub/x.png", "", ".."}));
    // One level above the data folder is where "../x.png" would have landed.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "x.png"));
}

TEST_F(PictureFiles, DamagedMissingAndUnwritableFilesGiveNothing) {
    Util_Texture2D::Save("cut.png", Checker(8));
    const auto path = dir.Path() / "data" / "cut.png";
    // Half of the file keeps a valid PNG beginning but loses the rest, so the damage shows only
    // while decoding.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    LogCapture log;
    EXPECT_FALSE(Util_Texture2D::CreateSpriteFromFile("cut.png"));
    EXPECT_TRUE(log.Contains("cut.png"));
    EXPECT_FALSE(Util_Texture2D::CreateSpriteFromFile("never_saved.png"));

    std::ofstream(dir.Path() / "file") << "not a folder";
    // The root is now a plain file, so nothing can be created beneath it and the save must report
    // the name.
    DataFolder::SetRoot(dir.Path() / "file");
    Util_Texture2D::Save("a.png", Checker(2));
    EXPECT_EQ(failedWrites, (std::vector<std::string>{"a.png"}));
}

TEST_F(PictureFiles, DownloadRaisesOnlyWithAPicture) {
    HeadlessDriver driver;
    // Replies are handled only when Http::Poll runs, so it is tied to the network phase of each
    // frame. The returned id is needed to take the hook out again at the end.
    const int poll = Engine::AddHook(FrameHook::kNetworkPoll, [] { Http::Poll(); });
    FakeServer server;
    const auto png = Png::Encode(Checker(4));
    server.Reply("/cards/good.png", std::string(png.begin(), png.end()), "image/png");
    server.Reply("/cards/text.png", "<html/>", "text/html");
    server.Fail("/cards/missing.png", 404);
    std::vector<std::pair<std::string, int>> received;
    Util_DownloadSprite::OnDownloadTexture2D.Add(nullptr, this, [&](std::string url, const PngImage& image) {
        received.emplace_back(url, image.width);
    });
    GameObject::Create("Downloader")->AddComponent<Util_DownloadSprite>();
    driver.Step(1);
    // The static download call below goes through this instance, so the component must have been
    // created and stepped first.
    ASSERT_TRUE(Util_DownloadSprite::Instance());
    for (const char* name : {"missing.png", "text.png", "good.png"})
        Util_DownloadSprite::DownloadTexture2D(server.Url(std::string("/cards/") + name));
    // All three requests must have reached the server, with no transfer and no routine left
    // running, before the result counts. The 404 and the HTML reply raise no event, so waiting for
    // events would not show that they are done.
    EXPECT_TRUE(PumpUntil([&] {
        driver.Step(1);
        return server.Requests().size() == 3 && Http::RunningCount() == 0 && Routines::RunningCount() == 0;
    }));
    driver.Step(2);
    Engine::RemoveHook(poll);
    EXPECT_EQ(received, (std::vector<std::pair<std::string, int>>{{server.Url("/cards/good.png"), 4}}));
}
