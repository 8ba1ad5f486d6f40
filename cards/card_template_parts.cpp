/*
 * Builds the pieces that several card families need: the card root with its face, a round button,
 * the back cover and the shadow. Each builder hangs its object under the given parent and returns
 * it, so the caller can go on adding components or children. No state is kept between calls.
 */
#include "cards/card_template_parts.h"

#include "cards/card_view_templates.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/timeline.h"
#include "platform/toolkit/touch_item.h"

namespace KOTRIL_CardTemplateParts {

namespace {

constexpr float W = KOTRIL_CardViewTemplates::kFaceWidth;
constexpr float H = KOTRIL_CardViewTemplates::kFaceHeight;

}  // namespace

GameObject* CardObject(GameObject* parent, const char* name, const char* face) {
    GameObject* card = GameObject::Create(name, parent);
    card->AddComponent<Timeline>();
    // Has to be created before the skin, because the mark is promised as child 0 of the card.
    GameObject* loading = GameObject::Create("CardLoading", card);
    Sprite* mark = AddSprite(loading, "CardLoading", {W * 0.6f, H * 0.4f}, {0.6f, 0.6f, 0.65f, 1});
    mark->sortingOrder = 40;
    mark->showLabel = true;
    GameObject* skin = GameObject::Create("skin", card);
    // The frame lets the background picture show through its window.
    AddSprite(skin, face, {W, H}, {1, 1, 1, 0.45f});
    skin->AddComponent<BoxCollider>()->size = {W, H, 0};
    Child(skin, "ShadowLocatorZoomIn", {0.15f, -0.15f, 0});
    Child(skin, "ShadowLocatorZoomOut", {0.6f, -0.6f, 0});
    Child(skin, "background", {0, 0.35f, 0})->AddComponent<SpriteRenderer>();
    return card;
}

GameObject* RoundButton(GameObject* parent, const char* name, const char* sprite, const char* mark,
                        Color color) {
    GameObject* button = GameObject::Create(name, parent);
    // The mark must stay the button's first child, so a further child has to be made after this
    // line.
    AddText(Child(button, "Text"), mark, 0.6f, Color::White());
    AddSprite(button, sprite, {0.9f, 0.9f}, color);
    button->AddComponent<BoxCollider>()->size = {0.9f, 0.9f, 0};
    button->AddComponent<TouchItem>();
    return button;
}

GameObject* Cover(GameObject* parent) {
    GameObject* cover = GameObject::Create("cover", parent);
    AddSprite(cover, "Card_Back", {W, H});
    return cover;
}

GameObject* Shadow(GameObject* parent) {
    GameObject* shadow = GameObject::Create("shadow", parent);
    // The shadow is 5.8 by 8.6 against a face of 5.6 by 8.4, so a rim of 0.1 shows on each side
    // when both are centred.
    AddSprite(shadow, "CardShadow", {W + 0.2f, H + 0.2f}, {0, 0, 0, 0.5f});
    return shadow;
}

}  // namespace KOTRIL_CardTemplateParts
