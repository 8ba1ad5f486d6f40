#pragma once
// Colour pictures from the system's emoji font (Noto Color Emoji through SDL_ttf). Each code point is drawn
// once, at the font's own size (about 136 x 128), and kept; the art scales it. Without the font every
// call says so by returning null, after one log line.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/formats/png.h"

class EmojiFont {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

    // The picture of a code point, or null when the font is missing or has no such glyph. Helper threads ask
    // too (pictures painted ahead): each draws with a face of the font no other thread uses meanwhile, so
    // different new glyphs are drawn side by side, and a glyph once. Open the font (Available) on the main
    // thread first; closing it and UsePath stay the main thread's, with no helper painting.
    static const PngImage* Glyph(char32_t codePoint);
    static bool Available();
    // Another font file (tests point it at a missing one to see the fallback); drops what was kept.
    static void UsePath(const std::string& path);
    // Closes the font before SDL_ttf goes; the pictures drawn so far are kept.
    static void Close();
    // Glyphs drawn from the font so far.
    static std::size_t Renders() { return _renders; }
    // Faces of the font open now: at most one for each thread that drew a glyph at the same time.
    static std::size_t Faces() { return _faces.size(); }

private:
    static void* Font();
    static void* OpenFace();

    static inline std::string _path = kDefaultPath;
    static inline void* _font = nullptr;           // the first face, opened by Available
    static inline std::vector<void*> _faces;       // every face open, the first one included
    static inline std::vector<void*> _spare;       // the faces no thread draws with now
    static inline std::vector<char32_t> _drawing;  // glyphs a thread is drawing now
    static inline bool _failed = false;
    static inline std::size_t _renders = 0;
    static inline std::map<char32_t, PngImage> _glyphs;  // an empty picture: the font has none
};
