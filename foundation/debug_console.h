#pragma once
// The game's own on-screen log: the most recent lines, each in the colour of its level. Lines are
// kept in memory only and dropped while no console object exists.
#include <string>
#include <vector>

class DebugConsole {
public:
    struct Color {
        float r, g, b, a;
    };
    struct DataLog {
        Color _color;
        std::string _text;
    };

    static void Log(const std::string& log) { _log("- " + log, {1, 1, 1, 1}); }
    static void LogWarning(const std::string& log) { _log("* " + log, {1, 0.92f, 0.016f, 1}); }
    static void LogError(const std::string& log) { _log("x " + log, {1, 0, 0, 1}); }
    static void _log(const std::string& log, Color color);

    static DebugConsole* Instance() { return _instance; }
    const std::vector<DataLog>& Logs() const { return _logs; }

    int _maxRow = 20;
    bool _debug = false;
    bool _enable = true;
    bool _toggle = true;
    bool _showDeveloperConsole = false;

private:
    static inline DebugConsole* _instance = nullptr;
    std::vector<DataLog> _logs;
};
