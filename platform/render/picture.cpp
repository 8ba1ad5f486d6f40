/*
 * Moves a picture's pixels between three forms: PNG bytes, packed ARGB and an SDL texture.
 * Texture() takes the ARGB made ahead, or gets it from ScreenPixels, hands it to RenderDevice and
 * drops the PNG bytes once the device keeps the pixels. TakeBack reverses that, and
 * ReleaseTextures applies it to each picture in the shared _live set, which the constructors and
 * destructor maintain.
 */
#include "platform/render/picture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/render/render_device.h"

Picture::Picture(PngImage image) : _image(std::move(image)) {
    _live.insert(this);
}

Picture::Picture(PngImage image, std::vector<std::uint32_t> screen, std::optional<bool> opaque)
    : _image(std::move(image)), _screen(std::move(screen)), _screenOpaque(opaque) {
    _live.insert(this);
}

Picture::~Picture() {
    RenderDevice::DestroyTexture(_texture);
    _live.erase(this);
}

std::vector<std::uint32_t> Picture::ScreenPixels(const PngImage& image, bool* opaque) {
    const std::size_t n = static_cast<std::size_t>(std::max(image.width, 0)) * std::max(image.height, 0);
    // A byte count that does not match the size gives an empty result and leaves *opaque
    // untouched.
    if (image.rgba.size() != n * 4) return {};
    std::vector<std::uint32_t> argb(n);
    const bool all = ScreenRows(image, 0, image.height, argb.data());
    if (opaque) *opaque = all;
    return argb;
}

bool Picture::ScreenRows(const PngImage& image, int rowFrom, int rowTo, std::uint32_t* screen) {
    const std::size_t from = static_cast<std::size_t>(std::max(rowFrom, 0)) * image.width;
    const std::size_t to = static_cast<std::size_t>(std::min(rowTo, image.height)) * image.width;
    const std::uint8_t* p = image.rgba.data();
    // A plain indexed loop the compiler turns into vector shuffles; the alphas are gathered on the way, so
    // the device need not look at every pixel again to learn whether the picture covers what is under it.
    std::uint8_t alphas = 0xFF;
    for (std::size_t i = from; i < to; ++i) {
        // The index is that of the whole picture, so separate bands can fill one buffer; bytes 11
        // 22 33 FF become 0xFF112233.
        screen[i] = std::uint32_t{p[4 * i + 3]} << 24 | std::uint32_t{p[4 * i]} << 16 |
                    std::uint32_t{p[4 * i + 1]} << 8 | p[4 * i + 2];
        alphas &= p[4 * i + 3];
    }
    // An empty row range also counts as opaque.
    return alphas == 0xFF;
}

SDL_Texture* Picture::Texture() {
    if (_texture || !RenderDevice::Native()) return _texture;
    if (_image.width <= 0 || _image.height <= 0 ||
        _image.rgba.size() != static_cast<std::size_t>(_image.width) * _image.height * 4)
        return nullptr;
    // In the screen's own format, so no copy of it swaps channels.
    std::vector<std::uint32_t> argb = std::move(_screen);
    std::optional<bool> opaque = _screenOpaque;
    // A missing or wrongly sized screen copy is rebuilt here, which also replaces the caller's
    // opacity flag.
    if (argb.size() * 4 != _image.rgba.size()) {
        bool all = false;
        argb = ScreenPixels(_image, &all);
        opaque = all;
    }
    _texture = RenderDevice::MakeTexture(_image.width, _image.height, std::move(argb), opaque);
    // Swapping with an empty vector frees the memory, which clear() would not.
    if (_texture && RenderDevice::KeptPixels(_texture)) std::vector<std::uint8_t>().swap(_image.rgba);
    return _texture;
}

void Picture::TakeBack() {
    const std::vector<std::uint32_t>* argb =
        _image.rgba.empty() ? RenderDevice::KeptPixels(_texture) : nullptr;
    if (!argb) return;
    _image.rgba.resize(argb->size() * 4);
    std::uint8_t* p = _image.rgba.data();
    for (const std::uint32_t px : *argb) {
        p[0] = static_cast<std::uint8_t>(px >> 16);
        p[1] = static_cast<std::uint8_t>(px >> 8);
        p[2] = static_cast<std::uint8_t>(px);
        p[3] = static_cast<std::uint8_t>(px >> 24);
        p += 4;
    }
}

void Picture::ReleaseTextures() {
    for (Picture* p : _live) {
        // The pixels must come back first: DestroyTexture erases the device's entry they are read
        // from, and Texture() refuses a picture without its bytes.
        p->TakeBack();
        RenderDevice::DestroyTexture(p->_texture);
        p->_texture = nullptr;
    }
}
