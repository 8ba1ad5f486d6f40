#include "platform/render/picture.h"

#include <cstdint>
#include <vector>

#include "platform/render/render_device.h"

Picture::Picture(PngImage image) : _image(std::move(image)) {
    _live.insert(this);
}

Picture::~Picture() {
    RenderDevice::DestroyTexture(_texture);
    _live.erase(this);
}

SDL_Texture* Picture::Texture() {
    if (_texture || !RenderDevice::Native()) return _texture;
    if (_image.width <= 0 || _image.height <= 0 ||
        _image.rgba.size() != static_cast<std::size_t>(_image.width) * _image.height * 4)
        return nullptr;
    // In the screen's own format, so no copy of it swaps channels; written once, never zeroed first.
    const std::size_t n = static_cast<std::size_t>(_image.width) * _image.height;
    std::vector<std::uint32_t> argb;
    argb.reserve(n);
    const std::uint8_t* p = _image.rgba.data();
    for (std::size_t i = 0; i < n; ++i, p += 4)
        argb.push_back(std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 |
                       p[2]);
    _texture = RenderDevice::MakeTexture(_image.width, _image.height, std::move(argb));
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
        p->TakeBack();
        RenderDevice::DestroyTexture(p->_texture);
        p->_texture = nullptr;
    }
}
