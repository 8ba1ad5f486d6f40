/*
 * Writes the caption and body into child labels found by path, and on OK tells subscribers before
 * destroying the box.
 */
#include "accounts/message_box.h"

#include "platform/engine/game_object.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// A missing child, or one without a TextMesh, is skipped without a message.
void Write(GameObject* root, const char* path, const std::string& text) {
    GameObject* g = root->Find(path);
    if (auto* label = g ? g->GetComponent<TextMesh>() : nullptr) label->SetText(text);
}

}  // namespace

void UI_MessageBox::setCaption(const std::string& text) {
    Write(GetGameObject(), "labelCaption/Title", text);
}
void UI_MessageBox::setText(const std::string& text) {
    Write(GetGameObject(), "Text", text);
}

void UI_MessageBox::OK() {
    // Fetched before the event, so the destroy call need not go back through this component after
    // the handlers have run.
    GameObject* box = GetGameObject();
    if (!OnOK.Empty()) OnOK.Raise();
    Object::Destroy(box);
}
