#include "platform/render/picture.h"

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
    _texture = SDL_CreateTexture(RenderDevice::Native(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                 _image.width, _image.height);
    if (_texture) {
        SDL_UpdateTexture(_texture, nullptr, _image.rgba.data(), _image.width * 4);
        SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_BLEND);
    }
    return _texture;
}

void Picture::ReleaseTextures() {
    for (Picture* p : _live) {
        RenderDevice::DestroyTexture(p->_texture);
        p->_texture = nullptr;
    }
}
