#pragma once
// A text on screen: `characterSize` is the line height in world units (times the object's scale); lines break
// at "\n" and, with a maximum width, between words. Text and colour are plain fields that tests read back.
// Colour and size tags in the text (rich_text.h) are drawn, never shown as written.
#include <string>

#include "platform/render/drawable.h"
#include "platform/render/text_renderer.h"

enum class TextAnchor {
    kUpperLeft,
    kUpperCenter,
    kUpperRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kLowerLeft,
    kLowerCenter,
    kLowerRight,
};

class TextMesh : public Drawable {
public:
    std::string text;
    float characterSize = 0.35f;
    TextAnchor anchor = TextAnchor::kMiddleCenter;
    TextAlign alignment = TextAlign::kCenter;
    float maxWidth = 0;             // world units; 0 means no wrapping
    Color color2 = Color::White();  // second (gradient) colour; drawn as the average with the first
    bool useGradient = false;

    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    // Kept for callers that build a mesh after editing; drawing always shows the current fields.
    void Commit() {}
    // Size of the drawn text in world units (0 when nothing can be drawn).
    Vector2 WorldSize(const Camera& camera) const;
    // Width of the text's longest line in world units from the font's metrics; it needs no renderer,
    // so it also holds headless (wrapping is not applied).
    float MeasuredWidth(const Camera& camera) const;

    void Draw(const Camera& camera) override;
    // The plain text Draw sets, unless it is the one it drew last.
    void TextsWanted(const Camera& camera, std::vector<TextRenderer::Request>& texts) const override;

private:
    int PixelSize(const Camera& camera) const;
    int WrapWidth(const Camera& camera) const;
    // Whether the text last drawn was this one at this size and wrap width.
    bool DrewLast(int px, int wrap) const;
    TextRenderer::Request _drawn;  // the text last drawn, as asked
    // A text with markup tags (rich_text.h), drawn run by run.
    void DrawRich(const Camera& camera, int px, int wrap);
};
