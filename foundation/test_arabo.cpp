/*
 * Shapes the greeting once in Awake and keeps the result, so that Draw has only to lay out and
 * paint the stored string on a framed box.
 */
#include "foundation/test_arabo.h"

#include "foundation/arabic_shaping.h"
#include "platform/render/camera.h"
#include "platform/render/render_device.h"
#include "platform/render/screen.h"
#include "platform/render/text_renderer.h"

const char* TestArabo::kGreeting = "\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B\u0627";

void TestArabo::Awake() {
    _shown = ArabicShaping::Shape(kGreeting);
}

void TestArabo::Draw(const Camera& camera) {
    const std::vector<Camera*> cameras = Camera::AllCameras();
    if (cameras.empty() || cameras.back() != &camera || !RenderDevice::IsOpen()) return;
    // The box is placed by its centre: 10 + 100 / 2 = 60 on both axes.
    const float cx = kLeft + kSize / 2, cy = kTop + kSize / 2;
    RenderDevice::FillShape(ShapeKind::kRect, cx, cy, kSize, kSize, 0, {30, 30, 30, 220});
    RenderDevice::Outline(cx, cy, kSize, kSize, {200, 200, 200, 255});
    // Eight pixels less than the box leaves a margin of 4 on each side.
    const TextRenderer::Block text =
        TextRenderer::Get(_shown, 16, TextAlign::kRight, static_cast<int>(kSize) - 8);
    if (!text.texture) return;
    // The right edge stays at 10 + 100 - 4 = 106 whatever the width; a block 60 wide is centred at
    // 76.
    RenderDevice::DrawTexture(text.texture, nullptr, kLeft + kSize - 4 - text.width / 2.0f,
                              kTop + 4 + text.height / 2.0f, static_cast<float>(text.width),
                              static_cast<float>(text.height), 0, {255, 255, 255, 255});
}
