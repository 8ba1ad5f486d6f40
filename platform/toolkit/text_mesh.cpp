/*
 * Draws a string as textured blocks sized from the object's scale and the camera, and placed by
 * the anchor around the object's projected position. Plain text is one block that turns with the
 * object; text with tags is split into rows of pieces, each with its own block. TextsWanted
 * announces the plain text Draw will ask the renderer for, and Draw records that request so an
 * unchanged text is not announced again. Both therefore need the same size, wrap width and skip
 * conditions.
 */
#include "platform/toolkit/text_mesh.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/toolkit/rich_text.h"

int TextMesh::PixelSize(const Camera& camera) const {
    const float scale = std::fabs(GetTransform().LossyScale().y);
    // The absolute scale keeps the size positive under a mirrored parent. A characterSize of 0.35
    // at scale 2 with 100 pixels per unit gives 70.
    return static_cast<int>(std::lround(characterSize * scale * camera.PixelsPerUnit()));
}

Vector2 TextMesh::WorldSize(const Camera& camera) const {
    const int px = PixelSize(camera);
    if (px < 1) return {};
    const int wrap = WrapWidth(camera);
    const TextRenderer::Block b = TextRenderer::Get(RichText::Plain(text), px, alignment, wrap);
    const float ppu = camera.PixelsPerUnit();
    return {b.width / ppu, b.height / ppu};
}

float TextMesh::MeasuredWidth(const Camera& camera) const {
    const int px = PixelSize(camera);
    if (px < 1) return 0;
    return TextRenderer::Measure(RichText::Plain(text), px).width / camera.PixelsPerUnit();
}

int TextMesh::WrapWidth(const Camera& camera) const {
    // Width follows the x scale, while the pixel size follows y. The cast drops the fraction: 2.5
    // units at scale 1 and 30.5 pixels per unit give 76, not 76.25.
    return maxWidth > 0 ? static_cast<int>(maxWidth * std::fabs(GetTransform().LossyScale().x) *
                                           camera.PixelsPerUnit())
                        : 0;
}

void TextMesh::TextsWanted(const Camera& camera, std::vector<TextRenderer::Request>& texts) const {
    const int px = PixelSize(camera);
    if (text.empty() || px < 2) return;
    const int wrap = WrapWidth(camera);
    // Tagged text is left out because DrawRich asks for its pieces one by one, with other strings
    // and sizes.
    if (DrewLast(px, wrap) || RichText::HasTags(text)) return;
    texts.push_back({text, px, alignment, wrap});
}

// Colour and rotation are not compared: they are applied when the texture is drawn and are no part
// of the request.
bool TextMesh::DrewLast(int px, int wrap) const {
    return px == _drawn.pixelSize && wrap == _drawn.wrapWidth && alignment == _drawn.align &&
           text == _drawn.text;
}

void TextMesh::Draw(const Camera& camera) {
    const int px = PixelSize(camera);
    if (text.empty() || px < 2) return;
    const Transform& t = GetTransform();
    const int wrap = WrapWidth(camera);
    if (RichText::HasTags(text)) {
        DrawRich(camera, px, wrap);
        return;
    }
    const TextRenderer::Block b = TextRenderer::Get(text, px, alignment, wrap);
    // Copied only on a difference, which spares a string copy on every unchanged frame.
    if (!DrewLast(px, wrap)) _drawn = {text, px, alignment, wrap};
    if (!b.texture) return;
    // Relies on TextAnchor listing three columns per row: kMiddleRight is 5, so 5 % 3 = 2 gives fx
    // 1 and 5 / 3 = 1 gives fy 0.5.
    const int a = static_cast<int>(anchor);
    const float fx = (a % 3) / 2.0f;         // 0 left, 0.5 centre, 1 right
    const float fy = 1.0f - (a / 3) / 2.0f;  // 1 upper, 0.5 middle, 0 lower
    const float w = static_cast<float>(b.width), h = static_cast<float>(b.height);
    const float rad = t.Rotation() * Mathf::kDeg2Rad;
    // Offset from the anchor point to the block's centre. Upper left on a 200 by 40 block gives
    // 100 and -20, so the centre lies right of and below the point.
    const float ox = (0.5f - fx) * w, oy = (0.5f - fy) * h;  // pixels, y up
    const Vector3 s = camera.WorldToScreenPoint(t.Position());
    // Turning the offset as well makes the block rotate about its anchor point instead of its
    // centre.
    const float cx = s.x + ox * std::cos(rad) - oy * std::sin(rad);
    const float cy = s.y + ox * std::sin(rad) + oy * std::cos(rad);
    Color c = color;
    if (useGradient)
        c = Color{(color.r + color2.r) / 2, (color.g + color2.g) / 2, (color.b + color2.b) / 2, color.a};
    // Under a mirrored parent the text moves with it but still reads the right way round.
    RenderDevice::DrawTexture(b.texture, nullptr, cx, static_cast<float>(Screen::height) - cy, w, h,
                              -t.Rotation(), ToRender(c));
}

namespace {

// A stretch of one look on one drawn row.
struct Piece {
    std::string text;
    std::optional<Color> color;
    int size = 0;
};

// The runs laid out in rows: "\n" breaks a row, and with a wrap width a word that would pass it starts
// the next one.
std::vector<std::vector<Piece>> Rows(const std::string& text, int px, int wrap) {
    std::vector<std::vector<Piece>> rows;
    for (const RichText::Line& line : RichText::Parse(text)) {
        rows.emplace_back();
        int x = 0;
        for (const RichText::Run& run : line) {
            // Size tags scale the base size, with a floor of 2 pixels: 20 at 0.5 gives 10, while 3
            // at 0.2 rounds to 1 and is raised to 2.
            const int size = std::max(2, static_cast<int>(std::lround(px * run.scale)));
            std::size_t start = 0;
            while (start < run.text.size()) {
                std::size_t end = run.text.find(' ', start);
                // A word keeps its trailing space, so "ab cd" splits into "ab " and "cd", and the
                // space counts towards the width.
                end = end == std::string::npos ? run.text.size() : end + 1;
                std::string word = run.text.substr(start, end - start);
                start = end;
                const int w = TextRenderer::Measure(word, size).width;
                // With wrap 100, a 40 pixel word at x 70 starts a new row. A word wider than the
                // limit stays on the row it begins, as x > 0 prevents an empty row before it.
                if (wrap > 0 && x > 0 && x + w > wrap) {
                    rows.emplace_back();
                    x = 0;
                }
                auto& row = rows.back();
                // Neighbouring words of one look are joined, so they need a single block.
                if (!row.empty() && row.back().color == run.color && row.back().size == size)
                    row.back().text += word;
                else
                    row.push_back({std::move(word), run.color, size});
                x += w;
            }
        }
    }
    return rows;
}

}  // namespace

// Works in two passes: the anchor and alignment depend on the total size, so all blocks are
// fetched and summed before the first is drawn.
void TextMesh::DrawRich(const Camera& camera, int px, int wrap) {
    struct Drawn {
        TextRenderer::Block block;
        std::optional<Color> color;
    };
    std::vector<std::vector<Drawn>> rows;
    std::vector<int> widths, heights;
    int width = 0, height = 0;
    for (const auto& row : Rows(text, px, wrap)) {
        rows.emplace_back();
        // Starting from the height of a space gives an empty row the height of a normal one.
        int w = 0, h = TextRenderer::Measure(" ", px).height;
        for (const Piece& p : row) {
            // Rows are already broken and are aligned below, so the renderer gets no wrap width
            // here.
            const TextRenderer::Block b = TextRenderer::Get(p.text, p.size, TextAlign::kLeft, 0);
            w += b.width;
            h = std::max(h, b.height);
            rows.back().push_back({b, p.color});
        }
        widths.push_back(w);
        heights.push_back(h);
        width = std::max(width, w);
        height += h;
    }
    // Placed as one block by the anchor; rich text is drawn upright.
    const int a = static_cast<int>(anchor);
    const float fx = (a % 3) / 2.0f, fy = 1.0f - (a / 3) / 2.0f;
    const Vector3 s = camera.WorldToScreenPoint(GetTransform().Position());
    const float left = s.x - fx * static_cast<float>(width);
    // Top edge with y down: on a 600 pixel screen, a middle anchor at y 200 and a height of 40
    // give 600 - 220 = 380.
    float top = static_cast<float>(Screen::height) - (s.y + (1 - fy) * static_cast<float>(height));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A 120 pixel row in a 200 pixel block has 80 to spare, so a centred row starts 40 in.
        const float slack = static_cast<float>(width - widths[r]);
        float x = left + (alignment == TextAlign::kLeft     ? 0
                          : alignment == TextAlign::kCenter ? slack / 2
                                                            : slack);
        for (const Drawn& d : rows[r]) {
            const float w = static_cast<float>(d.block.width), h = static_cast<float>(d.block.height);
            if (d.block.texture) {
                // A colour tag replaces only red, green and blue; alpha stays the mesh's, so
                // fading it also fades tagged text.
                Color c = d.color ? Color{d.color->r, d.color->g, d.color->b, color.a} : color;
                // Pieces stand on the row's lower edge: in a 40 pixel row, a 24 pixel piece has
                // its centre 28 below the top.
                RenderDevice::DrawTexture(d.block.texture, nullptr, x + w / 2,
                                          top + static_cast<float>(heights[r]) - h / 2, w, h, 0, ToRender(c));
            }
            x += w;
        }
        top += static_cast<float>(heights[r]);
    }
}
