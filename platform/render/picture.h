#pragma once
// A real picture (card art from a PNG file) that sprites can show. The texture is made on first draw and
// released when the picture goes away or the drawing surface closes. Where the device keeps the texture's
// pixels for our own loops, those are the picture's one copy: its own go, and come back from the device's
// when the surface closes, for the next one.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/formats/png.h"

class Picture {
public:
    explicit Picture(PngImage image);
    // With its pixels in the screen's form made already (ScreenPixels, on a helper thread), and whether
    // every one is opaque when that is known.
    Picture(PngImage image, std::vector<std::uint32_t> screen, std::optional<bool> opaque = std::nullopt);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    static std::shared_ptr<Picture> FromImage(PngImage image) {
        return std::make_shared<Picture>(std::move(image));
    }
    static std::shared_ptr<Picture> FromImage(PngImage image, std::vector<std::uint32_t> screen,
                                              std::optional<bool> opaque = std::nullopt) {
        return std::make_shared<Picture>(std::move(image), std::move(screen), opaque);
    }
    // An image's pixels in the screen's form (ARGB), as its texture takes them, and whether every one is
    // opaque. Any thread may make them.
    static std::vector<std::uint32_t> ScreenPixels(const PngImage& image, bool* opaque = nullptr);
    // Rows [rowFrom, rowTo) of them into `screen` (the whole picture's, packed); true when all are opaque.
    static bool ScreenRows(const PngImage& image, int rowFrom, int rowTo, std::uint32_t* screen);

    int Width() const { return _image.width; }
    int Height() const { return _image.height; }
    SDL_Texture* Texture();
    // The bytes of pixels the picture holds itself (none while the device keeps them).
    std::size_t OwnBytes() const { return _image.rgba.size() + _screen.size() * 4; }

    static void ReleaseTextures();

private:
    // The device's copy back into the picture's own pixels, before the texture goes.
    void TakeBack();

    PngImage _image;
    std::vector<std::uint32_t> _screen;  // made ahead, until the texture takes them
    std::optional<bool> _screenOpaque;
    SDL_Texture* _texture = nullptr;
    static inline std::set<Picture*> _live;
};
