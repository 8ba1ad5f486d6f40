#include "foundation/debug_console.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"

void DebugConsole::_log(const std::string& log, Color color) {
    DebugConsole* console = _instance.Get();
    if (console == nullptr) return;
    console->_logs.push_back({color, log});
    if (static_cast<int>(console->_logs.size()) > console->_maxRow) console->_logs.erase(console->_logs.begin());
}

void DebugConsole::Awake() {
    if (_instance) {
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(GetGameObject());
}

void DebugConsole::Start() {
    _instance = this;
    DontDestroyOnLoad(GetGameObject());
    if (_showDeveloperConsole) ::Log::Info("DebugConsole: this platform has no developer console of its own");
    Ref<DebugConsole> self(this);
    _drawHook = Engine::AddHook(FrameHook::kDraw, [self] {
        if (self) self->Draw();
    });
    _inputHook = Engine::AddHook(FrameHook::kInput, [self] {
        if (self) self->Input();
    });
}

void DebugConsole::OnDestroy() {
    if (_drawHook >= 0) Engine::RemoveHook(_drawHook);
    if (_inputHook >= 0) Engine::RemoveHook(_inputHook);
    _drawHook = _inputHook = -1;
}

std::vector<DebugConsole::DataLog> DebugConsole::Shown() const {
    if (!_enable || !_toggle) return {};
    return _logs;
}

void DebugConsole::Draw() {}
void DebugConsole::Input() {}
