/*
 * The components look their partners up on their own object in Start. Where an Update follows, it
 * tests the kept reference first, so a missing partner leaves it idle.
 */
#include "core/small_components.h"

#include "foundation/engine_text_mesh.h"
#include "platform/services/device.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/particle_emitter.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/text_mesh.h"

void KOTRIL_AutoDestroyParticle::Start() {
    _particle = GetComponent<ParticleEmitter>();
}

void KOTRIL_AutoDestroyParticle::Update() {
    if (_particle && !_particle->IsPlaying()) Object::Destroy(GetGameObject());
}

void KOTRIL_UtilText::Start() {
    const std::string language = Device::LanguageCode();
    // The first entry for the language wins; without one the text keeps the font it has.
    for (const FontDataByLanguage& entry : _languages) {
        if (entry._language != language) continue;
        if (auto* text = GetComponent<EngineTextMesh>()) text->font = entry._data;
        return;
    }
}

void KOTRIL_DisableCollisionBoxByY::Start() {
    std::vector<BoxCollider*> boxes = GetGameObject()->GetComponents<BoxCollider>();
    if (!boxes.empty()) _collider = boxes[0];
    if (boxes.size() > 1) _collider2d = boxes[1];
}

void KOTRIL_DisableCollisionBoxByY::Update() {
    // At exactly the limit the boxes still take touches; only a greater y switches them off.
    const bool enabled = !(GetTransform().Position().y > _limitToDisable);
    if (_collider) _collider->SetEnabled(enabled);
    if (_collider2d) _collider2d->SetEnabled(enabled);
}

void KOTRIL_LabelProgressBar::Start() {
    _text = GetComponent<TextMesh>();
}

void KOTRIL_LabelProgressBar::Update() {
    if (!_bar || !_text) return;
    // The cast cuts rather than rounds: a value of 0.2567 shows as 256/1000.
    _text->SetText(std::to_string(static_cast<int>(_bar->Value() * 1000)) + "/1000");
}

void KOTRIL_BlackCounterLaberlProgressBar::Start() {
    _text = GetComponent<TextMesh>();
}
