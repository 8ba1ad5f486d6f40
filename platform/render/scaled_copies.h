#pragma once
// Pre-stretched copies of textures for the software renderer. A scaled, tinted or blended copy makes SDL
// stretch the source into a fresh temporary surface on every draw; keeping that stretched image (made by
// the same stretch) and blending it 1:1 gives the same pixels without the per-frame work. A texture whose
// pixels the headless device keeps gets copies of our own stretch, and none for a size it takes for one
// frame only (a zoom, a tween, a text that changes): that is stretched where it is drawn.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

class ScaledCopies {
public:
    // The stretched image of `src` of `texture` at w x h, made on first use; null when it cannot be made.
    static SDL_Texture* Get(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, int w, int h);
    // Our own w x h stretch of `src` of a texture whose pixels are kept (`pixels`, row pitch `pitch`): kept
    // once this size was drawn in the last frame too; null until then (or when the copy would not fit), and
    // the caller stretches as it draws.
    struct Own {
        std::vector<std::uint32_t> pixels;  // w x h
        std::uint64_t serial = 0;           // tells this copy from every other picture of the run
    };
    static const Own* Stretched(SDL_Texture* texture, const SDL_Rect& src, int w, int h,
                                const std::uint32_t* pixels, int pitch);
    // Drops every copy made from `texture` (call before it is destroyed: its address may be reused).
    static void Forget(SDL_Texture* texture);
    // Drops copies unused for `frames` calls; call once per drawn frame.
    static void EndFrame(int frames = 30);
    static void Clear();
    static std::size_t CachedCount() { return _cache.size(); }

    // Images larger than this are stretched by SDL each time rather than kept.
    static constexpr std::size_t kMaxBytes = 96u << 20;

private:
    using Key = std::tuple<SDL_Texture*, int, int, int, int, int, int>;
    struct Entry {
        SDL_Texture* copy = nullptr;  // SDL's stretch
        Own own;                      // or ours
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    static void Drop(std::map<Key, Entry>::iterator it);

    // Never torn down: pictures held by other statics forget their copies at exit, in any order.
    static inline std::map<Key, Entry>& _cache = *new std::map<Key, Entry>;
    // Sizes drawn without a copy, and the frame they were last drawn in.
    static inline std::map<Key, std::uint64_t>& _passing = *new std::map<Key, std::uint64_t>;
    static inline std::size_t _bytes = 0;
    static inline std::uint64_t _frame = 0;
};
