#pragma once
// The one drawing surface of the program. Headless, and in a window where there is no graphics device,
// the frame is drawn into a memory surface by SDL's software renderer and our own loops (platform/render/
// blender.h); such a window shows that surface as one streaming texture, into which only the rows that
// changed are uploaded, and a frame that draws what the window shows already is not drawn nor shown again.
// With a graphics device the window draws through SDL's accelerated renderer. Everything above draws
// through this class, so screenshots and tests see exactly what the window shows.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/formats/png.h"
#include "platform/render/pixel_rect.h"

struct RenderColor {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

enum class ShapeKind { kRect, kRounded, kCircle, kDiamond, kCount };

class RenderDevice {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        bool headless = true;
        std::string title = "kotril";
    };

    // Opens the surface; SDL video is initialised here. False (and a log line) when it cannot be made.
    static bool Open(const Options& options);
    static void Close();
    static bool IsOpen() { return _renderer != nullptr; }
    static bool IsHeadless() { return _headless; }
    static int Width() { return _width; }
    static int Height() { return _height; }
    // The renderer everything draws with (the memory surface's, where our own loops draw).
    static SDL_Renderer* Native() { return _renderer; }
    static SDL_Window* Window() { return _window; }
    // The frame is drawn into the memory surface by our own loops: headless, or a window without a
    // graphics device.
    static bool DrawsOwnFrame() { return _surface != nullptr; }
    // The window's present waits for the display.
    static bool PresentsWithVsync() { return _vsync; }
    // How long a window's frame should last: the display's refresh period where the present waits for
    // it (1/60 s when the display does not say), else 1/60 s.
    static double FrameSeconds() { return _frameSeconds; }
    // Whether an OpenGL renderer name is a software rasteriser, which means no graphics device behind it.
    static bool IsSoftwareRasterizer(std::string_view glRenderer);
    // The window pixel (from the top left) showing pixel (x, y) of the frame; the same point without a
    // window or when the window is the frame's size.
    static SDL_Point ToWindow(float x, float y);
    // A window goes full screen at the desktop's resolution and the frame is scaled to fit; false
    // without a window (headless).
    static bool FillDesktop();

    static void Clear(RenderColor colour);
    // A filled shape centred at (cx, cy) in pixels, rotated by degrees (clockwise on screen).
    static void FillShape(ShapeKind shape, float cx, float cy, float w, float h, float degrees,
                          RenderColor colour);
    // Draws part of a texture (src null = whole) centred at (cx, cy), tinted by colour.
    static void DrawTexture(SDL_Texture* texture, const SDL_Rect* src, float cx, float cy, float w, float h,
                            float degrees, RenderColor colour, bool flipX = false, bool flipY = false);
    // Part `src` of a texture into `dst` (pixels, y down), turned about `pivot`, tinted by colour.
    static void DrawQuad(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_FPoint pivot,
                         float degrees, RenderColor colour, bool flipX = false, bool flipY = false);
    // A blended ARGB texture of w x h pixels (pitch in pixels). Where our own loops draw, its pixels are
    // kept, so the frame's copies of it are blended by them, and SDL gets only a one-pixel stand-in: the
    // texture SDL draws from is made the first time SDL itself must draw it (SdlTexture).
    static SDL_Texture* MakeTexture(int w, int h, const std::uint32_t* argb, int pitch);
    // The same from packed pixels the device may keep as they are. `opaque`: whether every pixel is, when
    // whoever made them knows (they are looked at otherwise).
    static SDL_Texture* MakeTexture(int w, int h, std::vector<std::uint32_t>&& argb,
                                    std::optional<bool> opaque = std::nullopt);
    // Keeps the ARGB pixels (w x h, packed) of a texture made elsewhere, for our own loops.
    static void KeepPixels(SDL_Texture* texture, int w, int h, std::vector<std::uint32_t> argb,
                           std::optional<bool> opaque = std::nullopt);
    static bool HasPixels(SDL_Texture* texture) { return Kept().count(texture) != 0; }
    // The ARGB pixels kept for a texture (packed rows), null when none are kept.
    static const std::vector<std::uint32_t>* KeptPixels(SDL_Texture* texture);
    // What SDL draws a texture from: itself, or for a stand-in the whole texture of its kept pixels (made
    // now if need be), with the stand-in's blend mode, colour and alpha. Every SDL call that reads a
    // texture's pixels takes it through this.
    static SDL_Texture* SdlTexture(SDL_Texture* texture);
    // A texture's size, the kept pixels' for a stand-in.
    static bool TextureSize(SDL_Texture* texture, int* w, int* h);
    // Destroys a texture and what was made from it; every texture drawn here goes through this.
    static void DestroyTexture(SDL_Texture* texture);
    // Once per drawn frame: drops helper images no longer used.
    static void EndFrame();
    static void Outline(float cx, float cy, float w, float h, RenderColor colour);
    // The memory surface (headless, or a window with no graphics device), while our own loops draw into it
    // (not into a texture SDL renders to); null otherwise. What waits to be drawn is drawn when the surface
    // is read: flush through OwnFrame first.
    static SDL_Surface* OwnSurface() { return OwnDrawing() ? _surface : nullptr; }
    // SDL draws into the surface next: what our loops keep waiting lands first.
    static void SdlDraws();
    // The pixels a DrawQuad of dst would touch on the memory surface (cut to the clip and the screen),
    // and the clip itself; a drawing made later runs under the clip it was asked under.
    static PixelRect OwnBounds(const SDL_FRect& dst, SDL_FPoint pivot, float degrees, bool flipX, bool flipY);
    static PixelRect CurrentClip();
    static void WithClip(const PixelRect& clip, const std::function<void()>& draw);
    // Shows the frame in the window. A window that shows the frame's pixels already is not shown them again,
    // unless the window asked to be painted since (it was uncovered, restored or resized).
    static void Present();
    // A window event: one that asks for the window to be painted again makes the next present show the
    // frame, changed or not.
    static void WindowEvent(const SDL_WindowEvent& event);
    // Frames a window presented since it opened (one whose pixels the window showed already is not
    // presented), and how long the last present took (benchmarks).
    static long PresentedFrames() { return _presented; }
    static double LastPresentSeconds() { return _presentSeconds; }
    // A window's frames that drew exactly what the surface held, and so were not drawn again, since it
    // opened.
    static long UnchangedFrames() { return _unchanged; }

    // The frame drawn so far, as RGBA rows.
    static std::optional<PngImage> ReadPixels();
    static bool Screenshot(const std::filesystem::path& file);

    static constexpr int kShapeSide = 128;
    // The white coverage texture of a shape (kShapeSide square), tinted when drawn.
    static SDL_Texture* ShapeTexture(ShapeKind shape);

private:
    // The window's renderer: SDL's accelerated one where there is a graphics device; else SDL's software one
    // on the window, which shows the memory surface our own loops draw into.
    static bool OpenWindowRenderer();
    static bool HasGraphicsDevice(SDL_Renderer* renderer);
    // Shows the memory surface in a window without a graphics device (all of it when `whole`); false when
    // the window showed these very pixels already.
    static bool ShowOwnFrame(bool whole);
    // Copies into the window's frame texture the band of rows where the surface differs from it (all rows
    // when `whole`); the band copied, empty when none differ.
    static SDL_Rect UploadChangedRows(bool whole);
    // The renderer that draws on the window itself.
    static SDL_Renderer* Shown() { return _shown ? _shown : _renderer; }

    // The kept stretched image for a scaled copy, or null when SDL should stretch it itself.
    static SDL_Texture* StretchedCopy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst);

    // Whether the pixel rectangle the software renderer makes of dst meets the clip and the screen.
    static bool Shows(const SDL_FRect& dst);
    // Our own loops draw straight into the memory surface; false where SDL must draw.
    static bool OwnCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, RenderColor colour);
    // A stretched copy of a texture whose pixels are kept, straight or turned: through a kept copy of our
    // own stretch, or stretched as it is drawn while its size changes.
    static bool OwnScaled(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                          RenderColor colour);
    static bool OwnTurnedScaled(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                                SDL_FPoint pivot, float degrees, bool flipX, bool flipY, RenderColor colour);
    static bool OwnFill(const SDL_FRect& rect, RenderColor colour);
    struct Pixels;
    static const Pixels* OwnSource(SDL_Texture* texture);
    static bool OwnTurned(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_FPoint pivot,
                          float degrees, bool flipX, bool flipY, RenderColor colour);
    static bool OwnDrawing();

    struct Pixels {
        int width = 0, height = 0;
        std::vector<std::uint32_t> argb;
        std::uint64_t serial = 0;  // tells these pixels from every other picture of the run
        bool opaque = false;       // every alpha 255
        SDL_Texture* sdl = nullptr;  // for a stand-in: the whole texture SDL draws, once it had to
        bool standIn = false;
    };

    // Never freed: pictures held in statics are destroyed after this class's own statics.
    static std::unordered_map<SDL_Texture*, Pixels>& Kept();
    static inline SDL_Window* _window = nullptr;
    static inline SDL_Renderer* _renderer = nullptr;
    static inline SDL_Surface* _surface = nullptr;
    static inline SDL_Renderer* _shown = nullptr;  // a window without a graphics device: shows _frame
    static inline SDL_Texture* _frame = nullptr;   // the memory surface's pixels, uploaded once a frame
    static inline bool _vsync = false;
    static inline double _frameSeconds = 1.0 / 60;
    static inline long _presented = 0;
    static inline long _unchanged = 0;
    // What the memory surface holds, and what the window shows: the signature of the frame list that drew
    // it, 0 when not known.
    static inline std::uint64_t _surfaceSignature = 0, _shownSignature = 0;
    static inline bool _mustShow = false;  // the window asked to be painted
    static inline double _presentSeconds = 0;
    static inline SDL_Texture* _shapes[static_cast<int>(ShapeKind::kCount)] = {};
    static inline bool _headless = true;
    static inline int _width = 0;
    static inline int _height = 0;
};
