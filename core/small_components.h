#pragma once
// Small display chores of the scenes: a particle object that removes itself once its effect ends, a
// font by device language, touch areas switched off above a height, labels that follow a bar or a scale.
#include <string>
#include <vector>

#include "platform/engine/component.h"

class ParticleEmitter;
class BoxCollider;
class ProgressBar;
class TextMesh;

class KOTRIL_AutoDestroyParticle : public Component {
public:
    void Start() override;
    void Update() override;

private:
    Ref<ParticleEmitter> _particle;
};

class KOTRIL_UtilText : public Component {
public:
    struct FontDataByLanguage {
        std::string _data;      // the font
        std::string _language;  // a device language code ("it", "en", ...)
    };
    void Start() override;

    std::vector<FontDataByLanguage> _languages;
};

class KOTRIL_DisableCollisionBoxByY : public Component {
public:
    void Start() override;
    void Update() override;

    float _limitToDisable = 0;

private:
    Ref<BoxCollider> _collider;
    Ref<BoxCollider> _collider2d;  // one box kind serves both here
};

class KOTRIL_LabelProgressBar : public Component {
public:
    void Start() override;
    void Update() override;

    Ref<ProgressBar> _bar;

private:
    Ref<TextMesh> _text;
};

class KOTRIL_BlackCounterLaberlProgressBar : public Component {
public:
    void Start() override;

    Ref<ProgressBar> _bar;

private:
    Ref<TextMesh> _text;
};

class KOTRIL_ScaleLabel : public Component {
public:
    void Start() override { _label = Find("Label"); }
    void Update() override {
        if (_label) _label->transform.SetLocalScale(GetTransform().LocalScale());
    }

private:
    Ref<GameObject> _label;
};

// Marker components of the scenes; they have no behaviour.
class KOTRIL_EnableChildrenInEditorMore : public Component {};
class KOTRIL_UTNotifications : public Component {};
class KOTRIL_Facebook : public Component {};
