/*
 * Fills the camera's pixel rectangle with the overlay's colour, flipping y because the rectangle
 * counts from the bottom and shapes from the top.
 */
#include "platform/toolkit/screen_overlay.h"

#include "platform/render/camera.h"
#include "platform/render/screen.h"

void ScreenOverlay::Draw(const Camera& camera) {
    const Rect px = camera.PixelRect();
    RenderDevice::FillShape(ShapeKind::kRect, px.x + px.width / 2,
                            static_cast<float>(Screen::height) - (px.y + px.height / 2), px.width, px.height,
                            0, ToRender(color));
}
