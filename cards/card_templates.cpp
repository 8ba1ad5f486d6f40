/*
 * Wraps builder functions in templates, so objects are made when a builder runs and not when the
 * template is asked for. The star effect carries the particle template on its animation component,
 * which is the link between StarChange and StarParticle.
 */
#include "cards/card_templates.h"

#include "cards/star_change_animal.h"
#include "foundation/tween_alpha.h"
#include "foundation/tween_move.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/render/sprite_renderer.h"

Template KOTRIL_CardTemplates::MinimalSkin() {
    return Template("CardSkin", [](GameObject* parent) {
        GameObject* skin = GameObject::Create("CardSkin", parent);
        GameObject::Create("picture", skin);
        return skin;
    });
}

Template KOTRIL_CardTemplates::StarChange() {
    return Template("StarChange", [](GameObject* parent) {
        GameObject* effect = GameObject::Create("StarChange", parent);
        auto* glow = effect->AddComponent<SpriteRenderer>();
        glow->sprite = SpriteFrame::Placeholder("StarGlow", {1.2f, 1.2f});
        effect->AddComponent<KOTRIL_StarChangeAnimal>()->_particleStar = StarParticle();
        return effect;
    });
}

Template KOTRIL_CardTemplates::StarParticle() {
    return Template("StarParticle", [](GameObject* parent) {
        GameObject* star = GameObject::Create("StarParticle", parent);
        star->transform.SetLocalScale({0.2f, 0.2f, 1});
        star->AddComponent<SpriteRenderer>()->sprite = SpriteFrame::Placeholder("Star", {1, 1});
        // Drawn inside the builder, so each star gets a drift of its own: up to 0.6 to either side
        // and between 0.2 and 0.8 along positive y.
        const Vector3 drift(Random::Range(-0.6f, 0.6f), Random::Range(0.2f, 0.8f), 0);
        // The move and the fade below both last 0.6, so they should be changed together.
        star->AddComponent<Util_TweenMove>()->_nodes = {{Vector3::Zero(), drift, 0.6f, 0}};
        auto* fade = star->AddComponent<Util_TweenAlpha>();
        fade->_autoDestroy = true;
        fade->_nodes = {{1, 0, 0.6f, 0, false}};
        return star;
    });
}
