/*
 * Puts a table text on a mesh. Caption writes the string at once if the table is parsed, and the
 * component it adds waits in Fill for the table, then writes text, size and, on request, colour.
 */
#include "foundation/label.h"

#include "foundation/texts.h"
#include "platform/toolkit/text_mesh.h"

TextMesh* Util_Label::Caption(TextMesh* text, int code) {
    text->text = Util_Texts::isParsed() ? Util_Texts::getText(code) : "";
    text->GetGameObject()->AddComponent<Util_Label>()->_textCode = code;
    return text;
}

void Util_Label::Start() {
    StartRoutine(Fill(Ref<Util_Label>(this)));
}

Routine Util_Label::Fill(Ref<Util_Label> self) {
    while (!Util_Texts::getInstance()) co_await EndOfFrame();
    co_await Util_Texts::WaitingForCompletition(Util_Texts::getInstance());
    // The label may have gone during the wait.
    if (!self) co_return;
    TextMesh* mesh = self->GetComponent<TextMesh>();
    if (mesh == nullptr) co_return;
    const float alpha = mesh->Alpha();
    Color color;
    float size;
    mesh->SetText(Util_Texts::getText(self->_textCode, color, size));
    Vector3 scale = mesh->GetTransform().LocalScale();
    // Multiplies the current scale, so a size of 1 changes nothing.
    scale.x *= size;
    scale.y *= size;
    mesh->GetTransform().SetLocalScale(scale);
    if (self->_useColor) {
        // The table gives only red, green and blue; the mesh keeps its alpha.
        mesh->SetColor(Color(color.r, color.g, color.b, alpha));
        mesh->color2 = Color(color.r, color.g, color.b, alpha);
        mesh->Commit();
    }
}
