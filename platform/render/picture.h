#pragma once
// A real picture (card art from a PNG file) that sprites can show. The pixels stay in memory; the texture is
// made on first draw and released when the picture goes away or the drawing surface closes.
#include <SDL.h>

#include <memory>
#include <set>

#include "platform/formats/png.h"

class Picture {
public:
    explicit Picture(PngImage image);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    static std::shared_ptr<Picture> FromImage(PngImage image) {
        return std::make_shared<Picture>(std::move(image));
    }

    int Width() const { return _image.width; }
    int Height() const { return _image.height; }
    const PngImage& Image() const { return _image; }
    SDL_Texture* Texture();

    static void ReleaseTextures();

private:
    PngImage _image;
    SDL_Texture* _texture = nullptr;
    static inline std::set<Picture*> _live;
};
