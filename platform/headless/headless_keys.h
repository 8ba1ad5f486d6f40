#pragma once
// Physical keys and typing for tests and --headless runs.
#include <string>
#include <string_view>

class HeadlessDriver;

class HeadlessKeys {
public:
    // Down at the next frame's input step, up at the one after.
    static void PressKey(int code);
    static void HoldKey(int code);
    static void ReleaseKey(int code);
    // Focuses the text input at path, types the text and ends the edit; false (logged) when there is no
    // input there or its input is switched off.
    static bool Type(HeadlessDriver& driver, std::string_view path, const std::string& text);
    // What the text input at path shows (a masked input shows only its mask); empty when missing.
    static std::string Shown(HeadlessDriver& driver, std::string_view path);
};
