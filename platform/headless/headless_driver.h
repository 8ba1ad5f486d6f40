#pragma once
// Runs the frame loop at a fixed step without a display (tests and --headless).
//
//   HeadlessDriver d(RegisterScenes);   // a function that fills the scene table
//   d.Boot("First");
//   d.Step(10);
//   ASSERT_TRUE(d.RunUntil([] { return SceneManager::CurrentScene() == "MainMenu"; }, 5));
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/headless/headless_input.h"

class HeadlessDriver {
public:
    // Resets the engine, then lets registerScenes fill the scene table.
    explicit HeadlessDriver(std::function<void()> registerScenes = nullptr, float step = 1.0f / 60.0f);
    // Resets the engine again (objects, routines, class-level events stay to the test's fixture).
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    // Loads the first scene at once; false (logged) when the name is not in the table.
    bool Boot(const std::string& firstScene);
    void Step(int frames = 1);
    // Steps until cond holds; false, with a log line naming the scene and time, after maxSeconds.
    [[nodiscard]] bool RunUntil(const std::function<bool()>& cond, float maxSeconds);
    // Steps round(seconds / step) frames.
    void RunFor(float seconds);

    float StepSeconds() const { return _step; }
    void SetStep(float s) { _step = s; }

    // "Root/child/grand" from the scene roots (inactive objects included); null when missing.
    GameObject* Find(std::string_view path) const;
    bool Exists(std::string_view path) const { return Find(path) != nullptr; }
    bool IsActive(std::string_view path) const;  // active in hierarchy; false when missing

    // Input injection (consumed by the input layer on the next frame).
    void Press(Vector2 point, int finger = 0) { HeadlessInput::Press(point, finger); }
    void Release(Vector2 point, int finger = 0) { HeadlessInput::Release(point, finger); }
    void Move(Vector2 point, int finger = 0) { HeadlessInput::Move(point, finger); }
    // On an object by path; false (logged) when it is missing.
    bool PressOn(std::string_view path, int finger = 0);
    bool ReleaseOn(std::string_view path, int finger = 0);
    void Back() { HeadlessInput::Back(); }
    // Physical keys and typing (see headless_keys.h).
    void PressKey(int code);
    bool Type(std::string_view path, const std::string& text);

private:
    float _step;
};
