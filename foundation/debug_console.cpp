/*
 * Keeps a short list of coloured log lines and draws it with a toggle button in the top-left
 * corner. Awake() makes a child object with a panel component; the panel's Draw() finds the
 * console on its parent and calls back into DebugConsole::Draw(). Lines logged while no instance
 * is set are dropped.
 */
#include "foundation/debug_console.h"

#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_device.h"
#include "platform/render/screen.h"
#include "platform/render/sorting_layers.h"
#include "platform/render/text_renderer.h"

void DebugConsole::_log(const std::string& log, Color color) {
    DebugConsole* console = _instance.Get();
    if (console == nullptr) return;
    console->_logs.push_back({color, log});
    // Each call adds one line and removes at most one, the oldest: with _maxRow at 20, the 21st
    // line pushes out the first.
    if (static_cast<int>(console->_logs.size()) > console->_maxRow)
        console->_logs.erase(console->_logs.begin());
}

void DebugConsole::Awake() {
    if (_instance) {
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(GetGameObject());
    SortingLayers::Add("DebugConsole");
    auto* panel = GameObject::Create("DebugPanel", GetGameObject())->AddComponent<DebugConsolePanel>();
    panel->sortingLayerName = "DebugConsole";
    panel->sortingOrder = std::numeric_limits<int>::max();
}

void DebugConsole::Start() {
    _instance = this;
    DontDestroyOnLoad(GetGameObject());
    if (_showDeveloperConsole) ::Log::Info("DebugConsole: this platform has no developer console of its own");
}

void DebugConsolePanel::Draw(const Camera& camera) {
    const std::vector<Camera*> cameras = Camera::AllCameras();
    // Draw is called with one camera at a time; only the last in the list goes on, so the console
    // is not repeated for each camera.
    if (cameras.empty() || cameras.back() != &camera) return;
    GameObject* owner = GetGameObject()->Parent();
    if (DebugConsole* console = owner ? owner->GetComponent<DebugConsole>() : nullptr) console->Draw();
}

std::vector<DebugConsole::DataLog> DebugConsole::Shown() const {
    if (!_enable || !_toggle) return {};
    return _logs;
}

namespace {
RenderColor ToRender(Color c) {
    // Clamping first keeps the result within a byte, and the added 0.5 rounds to nearest: 0.5
    // gives 127.5 + 0.5 = 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
}  // namespace

// Screen pixels from the top-left corner, as the panel's layout is given.
void DebugConsole::Draw() {
    if (!_enable || !RenderDevice::IsOpen()) return;
    // Switching the toggle off hides only the log; the button stays, so the log can be brought
    // back.
    if (_toggle) DrawPanel();
    // The button goes on top of the panel's corner.
    RenderDevice::FillShape(ShapeKind::kRect, kButtonSize / 2, kButtonSize / 2, kButtonSize, kButtonSize, 0,
                            {90, 90, 90, 220});
    const TextRenderer::Block x = TextRenderer::Get("x", 10, TextAlign::kCenter, 0);
    if (x.texture)
        RenderDevice::DrawTexture(x.texture, nullptr, kButtonSize / 2, kButtonSize / 2,
                                  static_cast<float>(x.width), static_cast<float>(x.height), 0,
                                  {255, 255, 255, 255});
}

void DebugConsole::DrawPanel() {
    const float height = PanelHeight();
    // Shapes are placed by their centre: 5 + 256 with a width of 512 puts the left edge at 5.
    RenderDevice::FillShape(ShapeKind::kRect, 5 + 256, 5 + height / 2, 512, height, 0, {0, 0, 0, 140});
    RenderDevice::Outline(5 + 256, 5 + height / 2, 512, height, {200, 200, 200, 255});
    for (std::size_t i = 0; i < _logs.size(); ++i) {
        const TextRenderer::Block line = TextRenderer::Get(_logs[i]._text, 12, TextAlign::kLeft, 1024);
        if (!line.texture) continue;
        // Rows are 15 pixels apart, so index 2 starts at 40; a line without a texture leaves its
        // row blank.
        const float top = 10 + 15 * static_cast<float>(i);
        RenderDevice::DrawTexture(line.texture, nullptr, 10 + line.width / 2.0f, top + line.height / 2.0f,
                                  static_cast<float>(line.width), static_cast<float>(line.height), 0,
                                  ToRender(_logs[i]._color));
    }
}

// The button acts when the primary button is released over it (input positions have y up).
void DebugConsole::Input() {
    if (!_enable || !::Input::GetMouseButtonUp()) return;
    const InputPoint at = ::Input::MousePosition();
    // On a screen 720 high, y 710 is 10 pixels from the top, the measure the button is laid out
    // in.
    const float fromTop = static_cast<float>(Screen::height) - at.y;
    if (at.x >= 0 && at.x <= kButtonSize && fromTop >= 0 && fromTop <= kButtonSize) ClickToggle();
}
