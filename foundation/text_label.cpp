/*
 * Takes text, colour and size from one lookup; the size multiplies the scale already set, and the
 * mesh keeps its own alpha when the colour is applied.
 */
#include "foundation/text_label.h"

#include "foundation/texts.h"
#include "platform/toolkit/text_mesh.h"

void Util_TextLabel::Start() {
    TextMesh* mesh = GetComponent<TextMesh>();
    if (mesh == nullptr) return;
    Color color;
    float size;
    mesh->SetText(Util_Texts::getText(_textCode, color, size));
    Vector3 scale = mesh->GetTransform().LocalScale();
    scale.x *= size;
    scale.y *= size;
    mesh->GetTransform().SetLocalScale(scale);
    if (_useColor) mesh->SetColor(Color(color.r, color.g, color.b, mesh->Alpha()));
}
