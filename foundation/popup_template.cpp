/*
 * Builds the popup's object tree in a callback. FX_Popup finds its meshes by position, so Text
 * must stay the root's first child and Shadow the first child of Text.
 */
#include "foundation/popup_template.h"

#include "foundation/popup.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/timeline.h"

Template FX_PopupTemplates::Popup() {
    return Template("Popup", [](GameObject* parent) {
        GameObject* root = GameObject::Create("Popup", parent);
        GameObject* text = GameObject::Create("Text", root);
        auto* number = text->AddComponent<TextMesh>();
        number->characterSize = 0.3f;
        number->sortingOrder = 200;
        auto* timeline = text->AddComponent<Timeline>();
        TimelineClip big;
        big.name = "Big";
        big.scale.Add(0, {1, 1, 1});
        big.scale.Add(0.15f, {1.6f, 1.6f, 1.6f});
        timeline->AddClip(std::move(big));
        // "big" must match the parameter that FX_Popup sets for numbers above 9, and "Big" the
        // clip's name.
        timeline->AddRule("big", true, "Big");
        // As a child of the number it rises and grows with it.
        GameObject* shadow = GameObject::Create("Shadow", text);
        shadow->transform.SetLocalPosition({0.02f, -0.02f, 0.01f});
        auto* shade = shadow->AddComponent<TextMesh>();
        shade->characterSize = 0.3f;
        shade->sortingOrder = 199;
        shade->SetColor(Color(0, 0, 0, 0.25f));
        // Added after the children, so that its search can find them.
        root->AddComponent<FX_Popup>();
        return root;
    });
}
