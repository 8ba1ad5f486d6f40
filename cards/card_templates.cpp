#include "cards/card_templates.h"

#include "platform/engine/game_object.h"

Template KOTRIL_CardTemplates::MinimalSkin() {
    return Template("CardSkin", [](GameObject* parent) {
        GameObject* skin = GameObject::Create("CardSkin", parent);
        GameObject::Create("picture", skin);
        return skin;
    });
}
