/*
 * Checks the in-game debug console: which lines it keeps, when it shows them, which console
 * survives and how its panel is drawn and toggled. Static log calls go to the one current console,
 * which stores them whether or not the panel is visible; Logs returns what is stored and Shown
 * what the panel would display. Most tests need no display, but the last opens one and compares
 * pixels of the drawn frame.
 */
#include "foundation/debug_console.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/render/camera.h"
#include "platform/render/render_device.h"
#include "platform/render/screen.h"
#include "platform/toolkit/platform_runtime.h"

namespace {

std::vector<std::string> Texts(const std::vector<DebugConsole::DataLog>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l._text);
    return out;
}

DebugConsole* MakeConsole(const char* name = "Console") {
    return GameObject::Create(name)->AddComponent<DebugConsole>();
}

// A console with its panel on and shown, whatever the build's default.
DebugConsole* MakeShownConsole() {
    DebugConsole* console = MakeConsole();
    console->_enable = true;
    console->_toggle = true;
    return console;
}

TEST(DebugConsole, KeepsTheNewestLinesWithLevelPrefixesAndColours) {
    HeadlessDriver driver;
    DebugConsole::Log("lost");  // before any console exists
    DebugConsole* console = MakeConsole();
    for (int i = 1; i <= 20; ++i) DebugConsole::Log("line " + std::to_string(i));
    DebugConsole::LogError("boom");
    DebugConsole::LogWarning("");
    const auto lines = console->Logs();
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.front()._text, "- line 3");
    EXPECT_EQ(lines[18]._text, "x boom");
    EXPECT_EQ(lines[18]._color, Color(1, 0, 0, 1));
    EXPECT_EQ(lines[17]._color, Color(1, 1, 1, 1));
    EXPECT_EQ(lines.back()._text, "* ");
    for (const auto& l : lines) EXPECT_NE(l._text, "- lost");
}

TEST(DebugConsole, HiddenPanelKeepsCollectingAndLinesStayOffThePlatformLog) {
    HeadlessDriver driver;
    DebugConsole* console = MakeShownConsole();
    LogCapture platform;
    DebugConsole::Log("a");
    console->ClickToggle();
    // Hiding empties Shown but not the store: "b", logged while hidden, appears after the second
    // toggle.
    EXPECT_TRUE(console->Shown().empty());
    DebugConsole::Log("b");
    console->ClickToggle();
    EXPECT_EQ(Texts(console->Shown()), (std::vector<std::string>{"- a", "- b"}));
    EXPECT_FALSE(platform.Contains("- a"));
    EXPECT_FALSE(platform.Contains("- b"));
    console->_enable = false;
    EXPECT_TRUE(console->Shown().empty());
}

TEST(DebugConsole, FirstConsoleWinsAndSurvivesSceneLoads) {
    HeadlessDriver driver([] { SceneManager::Register("Empty", [] {}); });
    DebugConsole* first = MakeConsole("First");
    GameObject* second = GameObject::Create("Second");
    second->AddComponent<DebugConsole>();
    // The second console's object is gone after a frame, so the check needs this step.
    driver.Step(1);
    EXPECT_EQ(DebugConsole::Instance().Get(), first);
    EXPECT_FALSE(driver.Exists("Second"));
    SceneManager::LoadScene("Empty");
    driver.Step(2);
    ASSERT_EQ(DebugConsole::Instance().Get(), first);
    DebugConsole::Log("to the first");
    EXPECT_EQ(first->Logs().back()._text, "- to the first");
}

// The pixel at (x, y) from the top-left corner of the frame drawn last.
std::uint32_t Pixel(int x, int y) {
    const auto image = RenderDevice::ReadPixels();
    // Without a frame the result is 0, the same value as a black pixel.
    if (!image) return 0;
    // Rows run from the top with four bytes to a pixel. In a frame 640 wide, (300, 200) starts at
    // byte (200 * 640 + 300) * 4 = 513200. The alpha byte is left out of the result.
    const std::uint8_t* p = &image->rgba[(static_cast<std::size_t>(y) * image->width + x) * 4];
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

TEST(DebugConsole, PanelDrawsOverTheSceneAndTheButtonTogglesIt) {
    HeadlessDriver driver;
    ASSERT_TRUE(PlatformRuntime::OpenDisplay(true, 640, 480));
    GameObject::Create("Camera")->AddComponent<Camera>();
    DebugConsole* console = MakeShownConsole();
    DebugConsole::Log("hello");
    driver.Step(1);
    const std::uint32_t shown = Pixel(300, 200);  // inside the panel box, away from any text
    driver.Press({5, 5});
    // Press and release get a frame each, so that the button sees the pointer go down and then up.
    driver.Step(1);
    driver.Release({5, 5});
    driver.Step(1);
    EXPECT_FALSE(console->_toggle);
    EXPECT_NE(Pixel(300, 200), shown);  // the box is gone
    driver.Press({5, 5});
    driver.Step(1);
    driver.Release({5, 5});
    driver.Step(1);
    EXPECT_TRUE(console->_toggle);
    EXPECT_EQ(Pixel(300, 200), shown);
    driver.Press({300, 300});  // elsewhere: no toggle
    driver.Release({300, 300});
    driver.Step(1);
    EXPECT_TRUE(console->_toggle);
    PlatformRuntime::CloseDisplay();
    // The screen size is static, so it is put back to 1280 by 720 for later tests in the same
    // program.
    Screen::width = 1280;
    Screen::height = 720;
}

}  // namespace
