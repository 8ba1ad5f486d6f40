#pragma once
// Single parts that live while their object is enabled: one made from a template, one a sprite from a
// sprite collection.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class Drawable;
class Sprite;

class KOTRIL_CardLoadAndUnLoad : public Component {
public:
    Ref<GameObject> _parent;  // where the part hangs; the component's own object when unset
    Template _templates;
    std::string _name;
    Ref<GameObject> _loadedObject;
    CallbackList _loaded;
    CallbackList _unloaded;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    Ref<Drawable> _renderer;
};

class KOTRIL_CardLoadAndUnLoadSprite : public Component {
public:
    std::string _spriteCollection;
    std::string _name;
    Ref<Sprite> _loaded;
    std::string _sortingLayer;

    void OnEnable() override;
    void OnDisable() override;
};
