#pragma once
// Touch gestures and screenshots for headless runs, on top of the driver's injection queue.
// Points are screen pixels with the origin at the top left, as the driver's Press and Release take them.
#include <filesystem>
#include <string_view>

#include "platform/engine/math.h"
#include "platform/headless/headless_driver.h"

class HeadlessTouch {
public:
    // Press and release on the object's collider, one frame apart, then one more frame; false (logged)
    // when the object is missing.
    static bool Tap(HeadlessDriver& driver, std::string_view path, int finger = 0);
    static void Press(HeadlessDriver& driver, Vector2 point, int finger = 0);
    static void Release(HeadlessDriver& driver, Vector2 point, int finger = 0);
    // Presses at `from`, moves to `to` in even steps over `seconds`, releases there.
    static void Drag(HeadlessDriver& driver, Vector2 from, Vector2 to, float seconds, int finger = 0);
    // Where an object's collider centre is on screen (top-left origin); false when no camera draws it.
    static bool ScreenPointOf(HeadlessDriver& driver, std::string_view path, Vector2& point);
    // Opens the offscreen surface when none is open yet.
    static bool EnsureDisplay(int width = 1280, int height = 720);
    static bool Screenshot(const std::filesystem::path& file);
};
