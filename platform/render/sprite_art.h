#pragma once
// Draws one sprite on the surface: a real picture when it has one, else the painted picture of its name
// (kept per name and size step), else the plain shape of its name. No sprite name is ever drawn as text.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/render/art_table.h"
#include "platform/render/picture.h"
#include "platform/render/pixel_rect.h"
#include "platform/render/placeholder_art.h"
#include "platform/render/render_device.h"

// The visible part of a sprite, as fractions of its rectangle measured from the bottom-left corner.
struct ClipRegion {
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    bool IsFull() const { return x0 <= 0 && y0 <= 0 && x1 >= 1 && y1 >= 1; }
};

// Where a sprite lands on screen: centre and size of its whole rectangle in pixels (y down), and rotation.
struct ScreenQuad {
    float cx = 0, cy = 0, w = 0, h = 0;
    float degrees = 0;  // clockwise on screen
};

class SpriteArt {
public:
    // `emblem` false leaves out the emblem a shape would carry (a button that shows its own caption);
    // `source` is the part of the picture shown, empty for all of it.
    static void Draw(const std::string& collection, const std::string& name,
                     const std::shared_ptr<Picture>& picture, const ScreenQuad& quad, RenderColor tint,
                     ClipRegion clip = {}, bool emblem = true, PixelRect source = {});
    // The kept picture painted for a name near w x h pixels; null for a name that is a plain shape.
    static Picture* PictureFor(const std::string& name, float w, float h, bool emblem = true);
    // The side a picture is painted at for a sprite `pixels` long.
    static int BucketSide(float pixels);
    // Paints pictures that were asked for under something opaque (or off the screen) before this frame, a
    // frame's share at a time (less what the frame painted for its own drawing), then drops pictures unused
    // for `frames` calls; call once per drawn frame, after its drawing.
    static void EndFrame(int frames = 300);
    // Pictures asked for but not painted yet.
    static std::size_t Waiting() { return _waiting.size(); }
    // The pixels a frame paints ahead (at least one picture when any waits).
    static constexpr std::size_t kPaintBudget = 400'000;
    static std::size_t CachedCount();
    static void Clear();

    static constexpr int kMaxSide = 1024;

private:
    using Size = std::tuple<int, int, bool>;
    struct Kept {
        std::shared_ptr<Picture> picture;
        std::uint64_t lastUsed = 0;
    };
    struct NameArt {
        const ArtEntry* entry = nullptr;
        std::optional<PlaceholderLook> flat;  // one colour: filled, never painted
        std::map<Size, Kept> pictures;
    };
    // A picture painted ahead on a helper thread for this frame's drawings of it.
    struct Ahead {
        std::optional<PngImage> image;
        std::vector<std::uint32_t> screen;  // its pixels in the screen's form
        bool opaque = false;                // every one of them
        // Painting it: Begin on the main thread says in how many parts (none when begun already), each part
        // paints some rows of it (on any thread), End paints it whole if the parts could not.
        int Begin(const std::string& name, const Size& size);
        // The room the parts share (on any thread, before them; 0 the picture, 1 its screen form, side by
        // side): fresh memory costs its first touch.
        static constexpr int kRooms = 2;
        void Prepare(int room);
        std::size_t RoomBytes() const;
        void Part(int part);
        void End();

    private:
        std::string _name;
        Size _size{};
        int _parts = 0;
        std::vector<char> _done;    // per part: its rows painted
        std::vector<char> _opaque;  // per part: its rows opaque
    };
    // Pictures this large are painted in parts of rows side by side.
    static constexpr std::int64_t kSplitPaint = 200'000;
    static NameArt& Lookup(const std::string& name);
    // The kept picture, painted now (or taken from `ahead`) when there is none.
    static Picture* PictureAt(const std::string& name, const Size& size, Ahead* ahead = nullptr);
    // Whether a picture not painted yet is drawn later, once the frame's drawing is seen (headless, our own
    // loops); false when it is painted now.
    static bool DrawLater(const std::string& name, const ScreenQuad& quad, RenderColor tint, ClipRegion clip,
                          bool emblem, bool flipX, bool flipY);
    static void PaintWaiting(std::size_t budget);

    static inline std::unordered_map<std::string, NameArt> _names;
    static inline std::deque<std::pair<std::string, Size>> _waiting;
    static inline std::size_t _queuedBefore = 0;   // how many of them waited before this frame
    static inline std::size_t _paintedPixels = 0;  // painted since the last EndFrame
    static inline std::map<std::pair<std::string, Size>, std::shared_ptr<Ahead>> _ahead;
    static inline std::uint64_t _frame = 0;
};
