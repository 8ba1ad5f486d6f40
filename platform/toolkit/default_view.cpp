/*
 * Builds a small working scene and runs it: Build creates the camera, title and button and puts a
 * DefaultView on the button. While enabled, that component listens to the button's TouchItem,
 * counts clicks and shows the count on the label; its Update watches the back key.
 */
#include "platform/toolkit/default_view.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

GameObject* DefaultView::Build(const std::string& title) {
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform.SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>();

    auto* text = GameObject::Create("Title");
    text->transform.SetLocalPosition({0, 2, 0});
    auto* mesh = text->AddComponent<TextMesh>();
    mesh->text = title;
    mesh->characterSize = 0.8f;

    auto* button = GameObject::Create("Button");
    button->transform.SetLocalPosition({0, -1.5f, 0});
    auto* sprite = button->AddComponent<Sprite>();
    sprite->SetSprite("ui", "Button");
    sprite->size = {3, 1};
    // The same width and height as the sprite, so the touch area matches the picture.
    button->AddComponent<BoxCollider>()->size = {3, 1, 0};
    button->AddComponent<TouchItem>();
    auto* label = GameObject::Create("Label", button);
    // Slightly nearer the camera than the button, and sorted one above it, so the text is not
    // hidden by the sprite.
    label->transform.SetLocalPosition({0, 0, -0.1f});
    auto* labelMesh = label->AddComponent<TextMesh>();
    labelMesh->text = "Touch";
    labelMesh->sortingOrder = 1;
    labelMesh->color = Color::Black();

    // Added after the TouchItem, which OnEnable looks up to subscribe.
    button->AddComponent<DefaultView>();
    return button;
}

void DefaultView::OnEnable() {
    if (auto* item = GetComponent<TouchItem>()) item->OnClick.Add(this, &DefaultView::Clicked);
}

void DefaultView::OnDisable() {
    // Mirrors OnEnable, so switching the view off and on does not count a click twice.
    if (auto* item = GetComponent<TouchItem>()) item->OnClick.Remove(this, &DefaultView::Clicked);
}

void DefaultView::Clicked() {
    ++_clicks;
    Log::Info("Button clicked (" + std::to_string(_clicks) + ")");
    // Found by the name Build gave it; under another name the clicks would still be counted and
    // logged, but not shown.
    if (GameObject* label = GetGameObject()->Find("Label"))
        if (auto* mesh = label->GetComponent<TextMesh>()) mesh->text = "Touched " + std::to_string(_clicks);
}

void DefaultView::Update() {
    if (!Input::BackKeyDown()) return;
    Log::Info("Back key: quitting");
    Engine::RequestQuit();
}
