#include "platform/toolkit/text_mesh.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/screen.h"

int TextMesh::PixelSize(const Camera& camera) const {
    const float scale = std::fabs(GetTransform().LossyScale().y);
    return static_cast<int>(std::lround(characterSize * scale * camera.PixelsPerUnit()));
}

Vector2 TextMesh::WorldSize(const Camera& camera) const {
    const int px = PixelSize(camera);
    if (px < 1) return {};
    const int wrap =
        maxWidth > 0
            ? static_cast<int>(maxWidth * std::fabs(GetTransform().LossyScale().x) * camera.PixelsPerUnit())
            : 0;
    const TextRenderer::Block b = TextRenderer::Get(text, px, alignment, wrap);
    const float ppu = camera.PixelsPerUnit();
    return {b.width / ppu, b.height / ppu};
}

float TextMesh::MeasuredWidth(const Camera& camera) const {
    const int px = PixelSize(camera);
    if (px < 1) return 0;
    return TextRenderer::Measure(text, px).width / camera.PixelsPerUnit();
}

void TextMesh::Draw(const Camera& camera) {
    const int px = PixelSize(camera);
    if (text.empty() || px < 2) return;
    const float ppu = camera.PixelsPerUnit();
    const Transform& t = GetTransform();
    const int wrap = maxWidth > 0 ? static_cast<int>(maxWidth * std::fabs(t.LossyScale().x) * ppu) : 0;
    const TextRenderer::Block b = TextRenderer::Get(text, px, alignment, wrap);
    if (!b.texture) return;
    const int a = static_cast<int>(anchor);
    const float fx = (a % 3) / 2.0f;         // 0 left, 0.5 centre, 1 right
    const float fy = 1.0f - (a / 3) / 2.0f;  // 1 upper, 0.5 middle, 0 lower
    const float w = static_cast<float>(b.width), h = static_cast<float>(b.height);
    const float rad = t.Rotation() * Mathf::kDeg2Rad;
    const float ox = (0.5f - fx) * w, oy = (0.5f - fy) * h;  // pixels, y up
    const Vector3 s = camera.WorldToScreenPoint(t.Position());
    const float cx = s.x + ox * std::cos(rad) - oy * std::sin(rad);
    const float cy = s.y + ox * std::sin(rad) + oy * std::cos(rad);
    Color c = color;
    if (useGradient)
        c = Color{(color.r + color2.r) / 2, (color.g + color2.g) / 2, (color.b + color2.b) / 2, color.a};
    // Under a mirrored parent the text moves with it but still reads the right way round.
    RenderDevice::DrawTexture(b.texture, nullptr, cx, static_cast<float>(Screen::height) - cy, w, h,
                              -t.Rotation(), ToRender(c));
}
