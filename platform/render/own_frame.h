#pragma once
// The headless frame's own drawing (fills and copies our loops blend into the surface), kept as a list
// until something must see the pixels: then drawn in order, less whatever a later opaque fill or picture
// wholly covers. The list of a frame also has a signature, so that a frame which draws exactly what the
// last one drew can be told (a blurred scene under a box keeps its blurred picture). Likewise a scene
// under a veil (a see-through fill of the whole surface, as under a box or a reveal) that two frames in
// a row drew alike is kept, and put back while the frames go on drawing it alike.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/blender.h"

class OwnFrame {
public:
    // A source picture: its pixels (row pitch in pixels) and what tells it from every other picture.
    struct Source {
        const std::uint32_t* pixels = nullptr;
        int pitch = 0, w = 0, h = 0;
        std::uint64_t serial = 0;  // never reused by another picture in this run
        bool opaque = false;       // every alpha 255
    };

    static void Fill(PixelView view, PixelRect rect, const PixelRect& clip, RenderColor colour);
    // 1:1 with its top-left at (x, y).
    static void Copy(PixelView view, int x, int y, const PixelRect& clip, const Source& src,
                     RenderColor tint);
    // Stretched smoothly to `at` as it is drawn.
    static void Scaled(PixelView view, const PixelRect& at, const PixelRect& clip, const Source& src,
                       RenderColor tint);
    static void Turned(PixelView view, const PixelRect& clip, const Source& src, const Blender::Turn& turn,
                       RenderColor tint);
    static void FillTurned(PixelView view, const PixelRect& clip, const Blender::Turn& turn,
                           RenderColor colour);
    // Work that makes a lazy drawing's picture ahead: `begin` (on the main thread) says in how many parts (0:
    // nothing to do); one of more than one part has its room made first by `prepare(0)` ...
    // `prepare(prepares - 1)` (at least one), side by side on the helper threads, `roomBytes` saying how
    // much memory that room takes. Then the parts run side by side (they make pixels and touch nothing
    // else), then `end` (on the main thread).
    struct Ahead {
        std::function<int()> begin;
        std::function<void(int)> prepare;
        std::function<void(int)> part;
        std::function<void()> end;
        int prepares;
        std::function<std::size_t()> roomBytes;
    };
    // A drawing whose picture is not made yet, over `at` (cut to its clip): made and drawn when the list is
    // drawn if it shows then (`draw`, run under its clip), else `unseen` is told. `identity` tells what it
    // draws. It never counts as opaque. The lazy drawings likely to show run their `ahead` work first.
    static void Lazy(PixelView view, const PixelRect& at, const PixelRect& clip, std::uint64_t identity,
                     std::function<void()> draw, std::function<void()> unseen, Ahead ahead = {});
    // Runs the work of these pictures: the rooms of those painted in parts side by side with the pictures
    // painted whole, then every part of the others.
    static void RunAhead(const std::vector<const Ahead*>& work);
    // Room for a picture made for one drawing, kept until the list is drawn.
    static std::vector<std::uint32_t>& Scratch();

    // Draws what is waiting.
    static void Flush();
    // Forgets what is waiting (its pixels are to be replaced as a whole).
    static void Discard();
    // Something else drew into the surface this frame: the frame's signature no longer tells its pixels.
    static void Taint() { _tainted = true; }
    // What this frame drew so far, when its drawing alone made its pixels (it began with an opaque fill of
    // the whole surface and nothing else drew); 0 otherwise.
    static std::uint64_t Signature();
    // Whether some of this frame's drawing is in the surface already (drawn, or dropped for pixels put there
    // otherwise): the surface then no longer holds what the last frame left there.
    static bool Reached() { return _reached; }
    // A frame ends: the next one starts a new signature.
    static void EndFrame();

    static std::size_t Waiting() { return _commands.size(); }
    // A number no picture of this run had before.
    static std::uint64_t NewSerial() { return ++_serials; }
    // Drawings left out since the start because a later opaque one covered them.
    static std::size_t Skipped() { return _skipped; }
    // Scenes under a veil kept, and frames that put one back from the kept pixels, since the start.
    static std::size_t VeilsKept() { return _veilsKept; }
    static std::size_t Restored() { return _restored; }
    // Drops the kept scene under a veil and starts its wait anew (the surface it was kept for goes).
    static void ForgetVeil();
    // Frames a scene under a veil is drawn alike before it is kept: at first, and at most.
    static constexpr int kShortestVeilWait = 2, kLongestVeilWait = 16;

private:
    enum class Kind : std::uint8_t { kFill, kCopy, kScaled, kTurned, kFillTurned, kLazy };
    struct Command {
        Kind kind;
        PixelView view;
        PixelRect clip;
        PixelRect at;  // fills: the rectangle; copies: where the picture lands (its size, or the stretch)
        Source src;    // lazy drawings: src.serial is their identity, src.pitch their place in _lazies
        Blender::Turn turn;
        RenderColor colour;
        std::uint64_t signature = 0;  // the frame's, with this drawing
    };
    struct LazyDrawing {
        std::function<void()> draw, unseen;
        Ahead ahead;
    };
    static void Add(const Command& c);
    // Which of the first `n` waiting drawings a later opaque one among them wholly covers (or that touch
    // nothing).
    static std::vector<bool> Hidden(std::size_t n);
    // The last veil of a frame's first list, or npos: a see-through fill of the whole surface with only
    // finished drawings of that surface before it.
    static std::size_t Veil();
    // Draws the list up to its veil, or puts back the kept scene it draws; `hidden` is over the list.
    static void DrawUnderVeil(std::size_t veil, const std::vector<bool>& hidden);
    // Draws the list's shown drawings in [from, to); a range with much to draw is split into bands of rows
    // the helper threads draw side by side.
    static void DrawRange(std::size_t from, std::size_t to, const std::vector<bool>& hidden);
    static constexpr std::int64_t kSplitWork = 150'000;  // pixels
    static constexpr int kBandRows = 16;
    // The lazy drawings that show made into drawings, the others told they were not seen.
    static void MakeLazy();
    // Runs side by side the `ahead` work of the lazy drawings nothing above them may cover.
    static void MakeAhead();
    // Touches, on every thread side by side, the fresh memory the next `bytes` made will take.
    static void TouchFresh(std::size_t bytes);
    static void Draw(const Command& c);
    // The pixels a command may change, and the ones it surely makes opaque (empty when none).
    static PixelRect Bounds(const Command& c);
    static PixelRect Cover(const Command& c);

    static inline std::vector<Command> _commands;
    static inline std::vector<LazyDrawing> _lazies;
    static inline std::vector<Command>* _capture = nullptr;  // where drawings go while a lazy one is made
    static inline bool _flushing = false;
    static inline std::vector<std::unique_ptr<std::vector<std::uint32_t>>> _scratch;
    static inline std::size_t _scratchUsed = 0;
    static inline std::uint64_t _signature = 1469598103934665603ull;
    static inline bool _cleared = false, _tainted = false, _first = true, _reached = false;
    static inline std::size_t _skipped = 0;
    // The scene under the veil: kept pixels (a whole surface, rows packed), their signature, and the last
    // one drawn.
    static inline std::vector<std::uint32_t> _veiled;
    static inline int _veiledW = 0, _veiledH = 0;
    static inline std::uint64_t _veiledSignature = 0, _lastVeil = 0;
    // Frames in a row under the last veil's scene, how many to wait for before keeping one, and how often
    // the kept one was put back.
    static inline int _veilRun = 0, _veilWait = kShortestVeilWait;
    static inline std::size_t _veiledUses = 0, _veilsKept = 0;
    static inline bool _flushed = false;  // this frame drew a list already
    static inline std::size_t _restored = 0;
    static inline std::uint64_t _serials = 0;
};
