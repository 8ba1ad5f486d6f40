/*
 * Both components make their part when they are enabled and destroy it when they are disabled; the
 * reference they keep stops a repeated enable from making a second one.
 */
#include "cards/card_load_and_unload.h"

#include "platform/engine/game_object.h"
#include "platform/render/drawable.h"
#include "platform/toolkit/sprite.h"

void KOTRIL_CardLoadAndUnLoad::OnEnable() {
    if (_loadedObject || !_templates) return;
    GameObject* parent = _parent ? _parent.Get() : GetGameObject();
    GameObject* part = Instantiate(_templates, parent);
    if (!part) return;
    part->SetName(_name);
    part->transform.SetLocalScale({1, 1, 1});
    _loadedObject = part;
    _renderer = part->GetComponent<Drawable>();
    if (_renderer) _renderer->rendererEnabled = false;  // starts hidden until a handler shows it
    _loaded.Invoke();
}

// Holds the part at its parent's origin and at full size, so a move or scaling made elsewhere
// lasts only until the next update.
void KOTRIL_CardLoadAndUnLoad::Update() {
    if (GameObject* part = _loadedObject.Get()) {
        part->transform.SetLocalPosition({0, 0, 0});
        part->transform.SetLocalScale({1, 1, 1});
    }
}

void KOTRIL_CardLoadAndUnLoad::OnDisable() {
    if (GameObject* part = _loadedObject.Get()) Object::Destroy(part);
    _loadedObject.Reset();
    _renderer.Reset();
    // Raised even when no part had been made, unlike _loaded.
    _unloaded.Invoke();
}

void KOTRIL_CardLoadAndUnLoadSprite::OnEnable() {
    if (_loaded) return;
    auto* sprite = GetGameObject()->AddComponent<Sprite>();
    sprite->SetSprite(_spriteCollection, _name);
    sprite->sortingLayerName = _sortingLayer;
    _loaded = sprite;
}

void KOTRIL_CardLoadAndUnLoadSprite::OnDisable() {
    if (Sprite* sprite = _loaded.Get()) Object::Destroy(sprite);
    _loaded.Reset();
}
