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
    // In the screen's own format, so no copy of it swaps channels.
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(_image.width) * _image.height);
    const std::uint8_t* p = _image.rgba.data();
    for (auto& px : argb) {
        px = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        p += 4;
    }
    _texture = RenderDevice::MakeTexture(_image.width, _image.height, std::move(argb));
    return _texture;
}

void Picture::ReleaseTextures() {
    for (Picture* p : _live) {
        RenderDevice::DestroyTexture(p->_texture);
        p->_texture = nullptr;
    }
}
