#pragma once
// The engine's dynamic-font text mesh: a text mesh that also carries the font settings a dynamic font
// has (font, size in points, style, rich text, tabs, line spacing, depth offset). Our renderer draws
// every text with one font, so these settings are carried along for the components that copy them.
#include <string>

#include "platform/toolkit/text_mesh.h"

enum class FontStyle { kNormal, kBold, kItalic, kBoldAndItalic };

class EngineTextMesh : public TextMesh {
public:
    std::string font;
    int fontSize = 0;
    FontStyle fontStyle = FontStyle::kNormal;
    bool richText = true;
    float tabSize = 4;
    float lineSpacing = 1;
    float offsetZ = 0;
};
