#include "platform/render/sprite_art.h"

#include <algorithm>
#include <cmath>

#include "platform/render/text_renderer.h"

namespace {

void DrawClipped(SDL_Texture* texture, int texW, int texH, const ScreenQuad& q, RenderColor tint,
                 ClipRegion clip, bool flipX, bool flipY, PixelRect area = {}) {
    if (area.IsEmpty()) area = PixelRect{0, 0, texW, texH};
    clip.x0 = std::clamp(clip.x0, 0.0f, 1.0f);
    clip.x1 = std::clamp(clip.x1, 0.0f, 1.0f);
    clip.y0 = std::clamp(clip.y0, 0.0f, 1.0f);
    clip.y1 = std::clamp(clip.y1, 0.0f, 1.0f);
    if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
    const float w = std::fabs(q.w), h = std::fabs(q.h);
    // Screen rectangle of the visible part, before rotation (y down: the top is 1 - y1).
    const SDL_FRect dst{q.cx - w / 2 + clip.x0 * w, q.cy - h / 2 + (1 - clip.y1) * h, (clip.x1 - clip.x0) * w,
                        (clip.y1 - clip.y0) * h};
    float sx0 = clip.x0, sx1 = clip.x1, sy0 = 1 - clip.y1, sy1 = 1 - clip.y0;
    // The texture is flipped after the source is cut, so a mirrored sprite cuts the mirrored part.
    if (flipX) {
        const float a = 1 - sx1, b = 1 - sx0;
        sx0 = a;
        sx1 = b;
    }
    if (flipY) {
        const float a = 1 - sy1, b = 1 - sy0;
        sy0 = a;
        sy1 = b;
    }
    const SDL_Rect src{area.x + static_cast<int>(std::lround(sx0 * area.w)),
                       area.y + static_cast<int>(std::lround(sy0 * area.h)),
                       std::max(1, static_cast<int>(std::lround((sx1 - sx0) * area.w))),
                       std::max(1, static_cast<int>(std::lround((sy1 - sy0) * area.h)))};
    const SDL_FPoint pivot{q.cx, q.cy};  // turn about the whole sprite's centre
    RenderDevice::DrawQuad(texture, src, dst, pivot, q.degrees, tint, flipX, flipY);
}

}  // namespace

void SpriteArt::Draw(const std::string& collection, const std::string& name,
                     const std::shared_ptr<Picture>& picture, const ScreenQuad& quad, RenderColor tint,
                     ClipRegion clip, bool showLabel, PixelRect source) {
    if (!RenderDevice::Native() || tint.a == 0 || quad.w == 0 || quad.h == 0) return;
    const bool flipX = quad.w < 0, flipY = quad.h < 0;
    if (picture) {
        if (SDL_Texture* t = picture->Texture()) {
            DrawClipped(t, picture->Width(), picture->Height(), quad, tint, clip, flipX, flipY, source);
            return;
        }
    }
    const PlaceholderLook look = PlaceholderArt::For(collection, name);
    const RenderColor c{static_cast<std::uint8_t>(look.colour.r * tint.r / 255),
                        static_cast<std::uint8_t>(look.colour.g * tint.g / 255),
                        static_cast<std::uint8_t>(look.colour.b * tint.b / 255), tint.a};
    if (clip.IsFull() && look.shape == ShapeKind::kRect) {
        RenderDevice::FillShape(look.shape, quad.cx, quad.cy, std::fabs(quad.w), std::fabs(quad.h),
                                quad.degrees, c);
    } else {
        if (SDL_Texture* t = RenderDevice::ShapeTexture(look.shape))
            DrawClipped(t, RenderDevice::kShapeSide, RenderDevice::kShapeSide, quad, c, clip, false, false);
    }
    const float h = std::fabs(quad.h);
    if (!showLabel || !clip.IsFull() || look.label.empty() || h < kMinLabelHeight ||
        std::fabs(quad.w) < 2 * kMinLabelHeight)
        return;
    const int px = static_cast<int>(std::clamp(h * 0.3f, 10.0f, 28.0f));
    TextRenderer::Block block = TextRenderer::Get(look.label, px, TextAlign::kCenter, 0);
    if (!block.texture) return;
    const float luminance = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    const std::uint8_t ink = luminance > 140 ? 20 : 245;
    const float scale = std::min(1.0f, std::fabs(quad.w) * 0.92f / static_cast<float>(block.width));
    RenderDevice::DrawTexture(block.texture, nullptr, quad.cx, quad.cy, block.width * scale,
                              block.height * scale, quad.degrees, RenderColor{ink, ink, ink, tint.a});
}
