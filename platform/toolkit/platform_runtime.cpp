#include "platform/toolkit/platform_runtime.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <tuple>

#include "platform/audio/audio_mixer.h"
#include "platform/engine/app_hooks.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/headless/headless_input.h"
#include "platform/input/input.h"
#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/emoji_font.h"
#include "platform/render/render_device.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_art.h"
#include "platform/render/text_renderer.h"
#include "platform/toolkit/touch_manager.h"

void PlatformRuntime::Install() {
    if (_installed) return;
    _installed = true;
    Engine::AddHook(FrameHook::kInput, [] { InputStep(); });
    Engine::AddHook(FrameHook::kDraw, [] {
        if (_drawEachFrame) DrawFrame();
    });
    AppHooks::openDisplay = [](bool headless) { return OpenDisplay(headless); };
    AppHooks::closeDisplay = [] { CloseDisplay(); };
    AppHooks::drawEachFrame = [](bool each) { DrawEachFrame(each); };
    AppHooks::screenshot = [](const std::string& file) { return Screenshot(file); };
}

bool PlatformRuntime::OpenDisplay(bool headless, int width, int height) {
    Install();
    RenderDevice::Options options;
    options.width = width;
    options.height = height;
    options.headless = headless;
    if (!RenderDevice::Open(options)) return false;
    AudioMixer::Open(headless);
    _framesDrawn = 0;
    return true;
}

void PlatformRuntime::CloseDisplay() {
    AudioMixer::Close();
    RenderDevice::Close();
    EmojiFont::Close();
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();  // also ends the system connections SDL opened for the window
}

void PlatformRuntime::InputStep() {
    // The engine was reset (a new headless run): presses of the last run must not leak into this one.
    if (Time::frameCount <= _lastFrame) {
        Input::Reset();
        TouchManager::ResetPointers();
    }
    _lastFrame = Time::frameCount;
    if (RenderDevice::IsOpen() && !RenderDevice::IsHeadless()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_WINDOWEVENT) RenderDevice::WindowEvent(event.window);
            Input::FeedSdlEvent(event, Screen::height);
        }
        if (Input::QuitRequested()) Engine::RequestQuit();
    }
    for (const InjectedInput& in : HeadlessInput::Drain()) {
        if (in.kind == InjectedInput::Kind::kBack) {
            Input::QueueKey(KeyCode::kEscape, true);
            Input::QueueKey(KeyCode::kEscape, false);
            continue;
        }
        // Injected points have their origin at the top left; ours is at the bottom left.
        Vector2 at{in.point.x, static_cast<float>(Screen::height) - in.point.y};
        if (in.target) {
            if (!TouchManager::ScreenPointOf(in.target.Get(), at)) {
                Log::Warning("injected touch: no camera draws " + in.target->Path());
                continue;
            }
        }
        const PointerAction action = in.kind == InjectedInput::Kind::kPress     ? PointerAction::kDown
                                     : in.kind == InjectedInput::Kind::kRelease ? PointerAction::kUp
                                                                                : PointerAction::kMove;
        // The mouse moves before it presses, so hover and press see the same point.
        if (action != PointerAction::kMove)
            Input::QueuePointer(in.finger, PointerAction::kMove, {at.x, at.y});
        Input::QueuePointer(in.finger, action, {at.x, at.y});
    }
    Input::BeginFrame();
    TouchManager::Step();
    AudioMixer::Advance(Time::unscaledDeltaTime);
}

void PlatformRuntime::DrawFrame(bool present) {
    if (!RenderDevice::IsOpen()) return;
    const auto start = std::chrono::steady_clock::now();
    SDL_Renderer* r = RenderDevice::Native();
    SDL_RenderSetClipRect(r, nullptr);
    const std::vector<Drawable*> drawables = Drawable::DrawnInOrder();
    const std::vector<Camera*> cameras = Camera::AllCameras();
    // The texts the cameras will draw that are new this frame, set side by side before the drawing asks.
    std::vector<TextRenderer::Request> texts;
    for (Camera* camera : cameras)
        for (Drawable* d : drawables)
            if (camera->SeesLayer(d->GetGameObject()->Layer())) d->TextsWanted(*camera, texts);
    TextRenderer::Prepare(texts);
    // The bottom camera usually paints the whole screen; clear only when it does not.
    const bool covered = !cameras.empty() && cameras.front()->clearFlags == CameraClear::kSolidColor &&
                         cameras.front()->rect == Rect{0, 0, 1, 1};
    if (!covered) RenderDevice::Clear({0, 0, 0, 255});
    for (Camera* camera : cameras) {
        const Rect px = camera->PixelRect();
        const SDL_Rect clip{static_cast<int>(px.x), static_cast<int>(Screen::height - px.y - px.height),
                            static_cast<int>(px.width), static_cast<int>(px.height)};
        SDL_RenderSetClipRect(r, &clip);
        if (camera->clearFlags == CameraClear::kSolidColor) {
            const RenderColor bg = Drawable::ToRender(camera->backgroundColor);
            RenderDevice::FillShape(ShapeKind::kRect, px.x + px.width / 2,
                                    Screen::height - px.y - px.height / 2, px.width, px.height, 0,
                                    {bg.r, bg.g, bg.b, 255});
        }
        for (Drawable* d : drawables)
            if (camera->SeesLayer(d->GetGameObject()->Layer())) d->Draw(*camera);
        if (auto* blur = camera->GetComponent<BlurEffect>(); blur && blur->IsActiveAndEnabled())
            blur->Apply(*camera);
    }
    SDL_RenderSetClipRect(r, nullptr);
    // The frame's drawing ends before unused texts and pictures are dropped: a dropped one would draw what
    // waits first, and a window's frame that draws what it shows already would then be drawn again. The
    // pictures waiting their turn are painted after it too, in what is left of the frame's share.
    RenderDevice::EndFrame();
    SpriteArt::EndFrame();
    TextRenderer::EndFrame();
    ++_framesDrawn;
    _drawnFrame = Time::frameCount;
    if (present) RenderDevice::Present();
    _lastDrawSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool PlatformRuntime::Screenshot(const std::filesystem::path& file) {
    if (!RenderDevice::IsOpen()) {
        Log::Warning("screenshot: no display is open");
        return false;
    }
    // The window's back buffer is gone after Present; draw the frame again before reading it.
    if (RenderDevice::IsHeadless()) {
        if (!_drawEachFrame && _drawnFrame != Time::frameCount) DrawFrame(false);
        return RenderDevice::Screenshot(file);
    }
    DrawFrame(false);
    const bool ok = RenderDevice::Screenshot(file);
    RenderDevice::Present();
    return ok;
}
