#include "platform/render/blur_effect.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/render_device.h"
#include "platform/render/screen.h"

int BlurEffect::Factor() const {
    if (!(blurSize > 0)) return 1;
    const float f =
        1 + blurSize * 2 * std::max(1, iterations) + static_cast<float>(std::max(0, downsample)) * 2;
    return std::clamp(static_cast<int>(std::lround(f)), 2, 32);
}

void BlurEffect::Apply(const Camera& camera) const {
    SDL_Renderer* r = RenderDevice::Native();
    const int factor = Factor();
    if (!r || factor <= 1) return;
    const Rect px = camera.PixelRect();
    const SDL_Rect area{static_cast<int>(px.x), static_cast<int>(Screen::height - px.y - px.height),
                        static_cast<int>(px.width), static_cast<int>(px.height)};
    if (area.w < factor || area.h < factor) return;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(area.w) * area.h);
    if (SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), area.w * 4) != 0) return;
    // Box average into a small picture; stretching it back with smooth filtering makes the blur.
    const int sw = area.w / factor, sh = area.h / factor;
    std::vector<std::uint32_t> small(static_cast<std::size_t>(sw) * sh);
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            std::uint32_t sum[3] = {0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                const std::uint32_t* row =
                    &pixels[static_cast<std::size_t>(y * factor + dy) * area.w + x * factor];
                for (int dx = 0; dx < factor; ++dx) {
                    sum[0] += (row[dx] >> 16) & 0xFF;
                    sum[1] += (row[dx] >> 8) & 0xFF;
                    sum[2] += row[dx] & 0xFF;
                }
            }
            const std::uint32_t n = static_cast<std::uint32_t>(factor * factor);
            small[static_cast<std::size_t>(y) * sw + x] =
                0xFF000000u | (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
        }
    }
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, sw, sh);
    if (!t) return;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_UpdateTexture(t, nullptr, small.data(), sw * 4);
    SDL_RenderCopy(r, t, nullptr, &area);
    RenderDevice::DestroyTexture(t);
}
