/*
 * Builds whole gestures from the driver's press, move and release injections, stepping a frame
 * after each one so that the program sees them one at a time. The gestures install the platform
 * runtime before they inject anything. Screenshots make sure a display is open, then draw the
 * scene before saving it.
 */
#include "platform/headless/headless_touch.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/render/render_device.h"
#include "platform/render/screen.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/touch_manager.h"

bool HeadlessTouch::Tap(HeadlessDriver& driver, std::string_view path, int finger) {
    PlatformRuntime::Install();
    if (!driver.PressOn(path, finger)) return false;
    driver.Step();
    if (!driver.ReleaseOn(path, finger)) return false;
    driver.Step();
    return true;
}

void HeadlessTouch::Press(HeadlessDriver& driver, Vector2 point, int finger) {
    PlatformRuntime::Install();
    driver.Press(point, finger);
    driver.Step();
}

void HeadlessTouch::Release(HeadlessDriver& driver, Vector2 point, int finger) {
    PlatformRuntime::Install();
    driver.Release(point, finger);
    driver.Step();
}

void HeadlessTouch::Drag(HeadlessDriver& driver, Vector2 from, Vector2 to, float seconds, int finger) {
    Press(driver, from, finger);
    // Whole frames, at least one: 0.5 s with steps of 0.02 s gives 25 moves, and 0 s gives a
    // single move straight to the end.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / driver.StepSeconds())));
    for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        driver.Move(from + (to - from) * f, finger);
        driver.Step();
    }
    Release(driver, to, finger);
}

bool HeadlessTouch::ScreenPointOf(HeadlessDriver& driver, std::string_view path, Vector2& point) {
    GameObject* object = driver.Find(path);
    if (!object || !TouchManager::ScreenPointOf(object, point)) return false;
    // TouchManager counts y from the bottom, callers here from the top: at height 720, 700 becomes
    // 20.
    point.y = static_cast<float>(Screen::height) - point.y;
    return true;
}

bool HeadlessTouch::EnsureDisplay(int width, int height) {
    // A display that is already open is kept, whatever size is asked for.
    if (RenderDevice::IsOpen()) return true;
    return PlatformRuntime::OpenDisplay(true, width, height);
}

bool HeadlessTouch::Screenshot(const std::filesystem::path& file) {
    if (!EnsureDisplay()) return false;
    // Draw what the scene holds now, so the picture matches the latest state.
    PlatformRuntime::DrawFrame();
    return PlatformRuntime::Screenshot(file);
}
