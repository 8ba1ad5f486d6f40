/*
 * Boots small scenes on a headless 320 by 180 display and compares the frames saved from them,
 * byte for byte or by their colours, with one another instead of with stored pictures. The fixture
 * opens the display before a test boots its scene; Shot then writes a PNG into a directory of this
 * process and reads it back. A test changes one property between two shots and expects the bytes
 * to differ or to stay the same. The switch for drawing each frame and the Screen size outlive a
 * test, so TearDown puts both back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "../toolkit/toolkit_fixture.h"
#include "platform/formats/png.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/blur_effect.h"
#include "platform/render/render_device.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/text_mesh.h"

namespace {

class Screenshot : public ToolkitScene {
protected:
    void SetUp() override {
        ToolkitScene::SetUp();
        ASSERT_TRUE(PlatformRuntime::OpenDisplay(true, 320, 180));
        // The process id keeps test programs that run at the same time from overwriting or
        // removing each other's pictures.
        dir = std::filesystem::temp_directory_path() / ("kotril_shot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // Set here and not only in the test that turns drawing off, because a failed ASSERT leaves
        // that test early.
        PlatformRuntime::DrawEachFrame(true);
        // The scene goes while the display is still open, the reverse of the order in SetUp.
        ToolkitScene::TearDown();
        PlatformRuntime::CloseDisplay();
        std::filesystem::remove_all(dir);
        Screen::width = 1280;
        Screen::height = 720;
    }
    // A failed save or read is recorded without ending the test, and the caller gets a default
    // image.
    PngImage Shot(const std::string& name) {
        const auto file = dir / name;
        EXPECT_TRUE(HeadlessTouch::Screenshot(file));
        auto image = Png::ReadFile(file);
        EXPECT_TRUE(image.has_value());
        return image.value_or(PngImage{});
    }
    std::filesystem::path dir;
};

TEST_F(Screenshot, SmallSceneIsAPictureOfTheWindowThatFollowsTheText) {
    Boot([] {
        auto* logo = GameObject::Create("Logo");
        logo->transform.SetLocalPosition({-3, 2, 0});
        logo->AddComponent<Sprite>()->SetSprite("ui", "Logo");
        auto* title = GameObject::Create("Title");
        title->AddComponent<TextMesh>()->text = "Hello";
        auto* button = ToolkitScene::MakeItem("PlayButton", 0);
        button->GetGameObject()->transform.SetLocalPosition({2, -2, 0});
    });
    const PngImage first = Shot("a.png");
    // The size is asserted because the loop below reads the first pixel without a check of its
    // own.
    ASSERT_EQ(first.width, 320);
    ASSERT_EQ(first.height, 180);
    bool varied = false;
    // Compares each later pixel's three colour bytes with the first pixel's, leaving alpha out,
    // and stops at the first difference.
    for (std::size_t i = 4; i < first.rgba.size() && !varied; i += 4)
        varied = std::equal(first.rgba.begin(), first.rgba.begin() + 3, first.rgba.begin() + i) == false;
    EXPECT_TRUE(varied) << "the frame is a single colour";

    EXPECT_EQ(Shot("b.png").rgba, first.rgba) << "the same scene draws the same frame";
    driver->Find("Title")->GetComponent<TextMesh>()->text = "Goodbye";
    driver->Step();
    EXPECT_NE(Shot("c.png").rgba, first.rgba);
    EXPECT_GT(PlatformRuntime::FramesDrawn(), 0);
}

// Frames not drawn: stepping draws nothing, and the screenshot draws the frame it saves, the picture the
// frames would have drawn.
TEST_F(Screenshot, WithoutDrawingEachFrameTheScreenshotDrawsItsOwnFrame) {
    Boot([] {
        GameObject::Create("Logo")->AddComponent<Sprite>()->SetSprite("ui", "Logo");
        GameObject::Create("Title")->AddComponent<TextMesh>()->text = "Hello";
    });
    const PngImage drawn = Shot("drawn.png");
    PlatformRuntime::DrawEachFrame(false);
    driver->Find("Title")->GetComponent<TextMesh>()->text = "Goodbye";
    // With a count of 10 here, the five steps leave 10, the first screenshot makes it 11 and the
    // second, with nothing changed, leaves 11.
    const long before = PlatformRuntime::FramesDrawn();
    driver->Step(5);
    EXPECT_EQ(PlatformRuntime::FramesDrawn(), before);
    ASSERT_TRUE(PlatformRuntime::Screenshot(dir / "shot.png"));
    EXPECT_EQ(PlatformRuntime::FramesDrawn(), before + 1);
    ASSERT_TRUE(PlatformRuntime::Screenshot(dir / "shot.png"));
    EXPECT_EQ(PlatformRuntime::FramesDrawn(), before + 1) << "the frame is drawn once";
    const PngImage shot = Png::ReadFile(dir / "shot.png").value_or(PngImage{});
    EXPECT_NE(shot.rgba, drawn.rgba) << "the screenshot shows the scene as it is now";
    PlatformRuntime::DrawEachFrame(true);
    driver->Step();
    EXPECT_EQ(Shot("again.png").rgba, shot.rgba);
}

TEST_F(Screenshot, CorruptPictureOnASpriteFallsBackToItsPlaceholder) {
    Boot([] {
        auto* card = GameObject::Create("Card");
        auto* sprite = card->AddComponent<Sprite>();
        sprite->SetSprite("cards", "Lion");
        // Four by four pixels of four bytes would need 64 bytes, but rgba stays empty, so the size
        // and the data disagree.
        PngImage broken;
        broken.width = 4;
        broken.height = 4;  // no pixels
        sprite->picture = Picture::FromImage(broken);
    });
    const PngImage shot = Shot("card.png");
    // The centre shows the placeholder's colour, not the background.
    const std::size_t centre = (90 * 320 + 160) * 4;
    // The centre is row 90, column 160, which is byte 115840; the corner is the first pixel, well
    // outside the card.
    const std::size_t corner = 0;
    EXPECT_NE(std::vector<std::uint8_t>(shot.rgba.begin() + centre, shot.rgba.begin() + centre + 3),
              std::vector<std::uint8_t>(shot.rgba.begin() + corner, shot.rgba.begin() + corner + 3));
}

}  // namespace

namespace {

TEST_F(Screenshot, TextBreaksAtNewlinesAndAtItsMaximumWidth) {
    Boot([] {
        auto* g = GameObject::Create("Text");
        auto* text = g->AddComponent<TextMesh>();
        text->text = "one two three four five six";
        text->color = Color{1, 0, 0, 1};
    });
    auto* text = driver->Find("Text")->GetComponent<TextMesh>();
    const Camera& camera = *Camera::Main();
    const Vector2 line = text->WorldSize(camera);
    ASSERT_GT(line.y, 0);
    // Half the width of the unbroken line forces at least one break. The height check asks for 1.8
    // line heights instead of 2, leaving room for line spacing.
    text->maxWidth = line.x / 2;
    const Vector2 wrapped = text->WorldSize(camera);
    EXPECT_GE(wrapped.y, 2 * line.y * 0.9f);
    EXPECT_LE(wrapped.x, line.x / 2 + 0.01f);
    // Zero lifts the width limit, so only the two newlines break the text.
    text->maxWidth = 0;
    text->text = "one\ntwo\nthree";
    EXPECT_GE(text->WorldSize(camera).y, 3 * line.y * 0.9f);
    EXPECT_EQ(text->Text(), "one\ntwo\nthree");
    EXPECT_EQ(text->GetColor(), (Color{1, 0, 0, 1}));
}

}  // namespace

namespace {

TEST_F(Screenshot, BlurSoftensWhatItsCameraDrawsAndVanishesAtZero) {
    Boot([] {
        auto* g = GameObject::Create("Logo");
        g->AddComponent<Sprite>()->SetSprite("ui", "Logo");
        GameObject::FindByPath("Camera")->AddComponent<BlurEffect>();
    });
    // The effect is already on the camera here, so its starting size must blur nothing for the
    // last comparison to hold.
    const PngImage sharp = Shot("sharp.png");
    auto* blur = driver->Find("Camera")->GetComponent<BlurEffect>();
    blur->blurSize = 1;
    const PngImage soft = Shot("soft.png");
    EXPECT_NE(soft.rgba, sharp.rgba);
    // The sprite's edge gets in-between colours it did not have.
    auto distinct = [](const PngImage& image) {
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i < image.rgba.size(); i += 4)
            colours.insert(image.rgba[i] << 16 | image.rgba[i + 1] << 8 | image.rgba[i + 2]);
        return colours.size();
    };
    EXPECT_GT(distinct(soft), distinct(sharp));
    // Zero has to give the exact bytes back, not just a faint blur.
    blur->blurSize = 0;
    EXPECT_EQ(Shot("again.png").rgba, sharp.rgba);
}

}  // namespace
