#pragma once
// The game's own on-screen log: the most recent lines, each in the colour of its level. Lines are
// kept in memory only (never forwarded to the platform log) and dropped while no console exists.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render/drawable.h"

#ifndef KOTRIL_DEBUG_PANELS
#define KOTRIL_DEBUG_PANELS 0
#endif

// Puts the console on top of what the last camera draws.
class DebugConsolePanel : public Drawable {
public:
    void Draw(const Camera& camera) override;
};

class DebugConsole : public Component {
public:
    struct DataLog {
        Color _color;  // the normal text colour of the line's style
        std::string _text;
    };

    static void Log(const std::string& log) { _log("- " + log, Color(1, 1, 1, 1)); }
    static void LogWarning(const std::string& log) { _log("* " + log, Color(1, 0.92f, 0.016f, 1)); }
    static void LogError(const std::string& log) { _log("x " + log, Color(1, 0, 0, 1)); }
    static void _log(const std::string& log, Color color);

    static Ref<DebugConsole> Instance() { return _instance; }
    const std::vector<DataLog>& Logs() const { return _logs; }

    // The toggle button at (0, 0), 10 x 10 pixels: flips whether the panel is shown.
    static constexpr float kButtonSize = 10;
    void ClickToggle() { _toggle = !_toggle; }
    // The lines the panel shows now (none while it is off or hidden), oldest first.
    std::vector<DataLog> Shown() const;
    // The panel box: at (5, 5), 512 wide, 20 pixels per line plus 5.
    float PanelHeight() const { return static_cast<float>(_maxRow * 20 + 5); }

    int _maxRow = 20;
    bool _debug = false;
    // The panel shows request addresses and replies: on in debug and test builds only.
    bool _enable = KOTRIL_DEBUG_PANELS != 0;
    bool _toggle = KOTRIL_DEBUG_PANELS != 0;
    bool _showDeveloperConsole = false;

    // Draws the toggle button and the panel, in screen pixels from the top-left corner.
    void Draw();

protected:
    void Awake() override;
    void Start() override;
    void Update() override { Input(); }

private:
    void DrawPanel();
    void Input();

    static inline Ref<DebugConsole> _instance;
    std::vector<DataLog> _logs;
};
