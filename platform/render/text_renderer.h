#pragma once
// Text drawn with SDL_ttf and the DejaVu font. Rendered lines are kept as white textures (tinted when drawn)
// keyed by text, size, alignment and wrap width, and dropped once unused for a while.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

enum class TextAlign { kLeft, kCenter, kRight };

class TextRenderer {
public:
    struct Block {
        SDL_Texture* texture = nullptr;  // null for empty text or when no font is available
        int width = 0;
        int height = 0;
    };

    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // The texture of a text at a pixel size; wrapWidth 0 breaks only at "\n".
    static Block Get(const std::string& text, int pixelSize, TextAlign align, int wrapWidth);
    // What a drawing will ask Get for.
    struct Request {
        std::string text;
        int pixelSize = 0;
        TextAlign align = TextAlign::kLeft;
        int wrapWidth = 0;
    };
    // Sets the texts of a frame that are not kept yet side by side on the helper threads (a screen's first
    // frame sets dozens), so that the frame's drawing finds them kept: the texts of each size in a part of
    // their own, with that size's font.
    static void Prepare(const std::vector<Request>& texts);
    // Pixel width and height of a text from the font's metrics alone, so that it works with no renderer
    // (headless); lines break only at "\n". Zero for empty text or when no font is available.
    static Block Measure(const std::string& text, int pixelSize);
    // Drops textures unused for `frames` calls of EndFrame; call once per drawn frame.
    static void EndFrame(int frames = 120);
    static void Clear();
    static std::size_t CachedCount() { return _cache.size(); }

private:
    using Key = std::tuple<std::string, int, int, int>;
    struct Entry {
        Block block;
        std::uint64_t lastUsed = 0;
    };
    static Key KeyOf(const std::string& text, int& pixelSize, TextAlign align, int& wrapWidth);
    static bool Init();
    static void* Font(int pixelSize);
    static void CloseFonts();

    static inline std::map<Key, Entry> _cache;
    static inline std::map<int, void*> _fonts;
    static inline std::uint64_t _frame = 0;
    static inline bool _fontFailed = false;
};
