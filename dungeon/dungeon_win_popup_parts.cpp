/*
 * Builds the caption, text nodes and intro for the prize pop-ups, which keep the returned
 * references and drive them later.
 */
#include "dungeon/dungeon_win_popup_parts.h"

#include "core/scene_parts.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/text_mesh.h"

namespace DungeonWinPopupParts {

// Both labels start empty. The shadow lies 0.04 right and down, one sorting step below the title.
void Captions(GameObject* root, Ref<TextMesh>& text, Ref<TextMesh>& shadow) {
    shadow = ScenePart::Label(root, "TitleShadow", {0.04f, 3.56f, -0.1f}, 0.45f, "", 151);
    shadow->color = Color::Black();
    text = ScenePart::Label(root, "Title", {0, 3.6f, -0.2f}, 0.45f, "", 152);
    text->color = {1, 0.85f, 0.2f, 1};
}

GameObject* Node(GameObject* root, const char* name, int number, bool shown) {
    GameObject* node = GameObject::Create(name, root);
    ScenePart::Label(node, "Text", {0, -3.4f, -0.2f}, 0.3f, Util_Texts::getText(number), 152);
    node->SetActive(shown);
    return node;
}

void Intro(GameObject* root) {
    // The pop-up must register a message of exactly this name in its Awake.
    ScenePart::IntroCalling(root, "OnIntroFinished");
}

}  // namespace DungeonWinPopupParts
