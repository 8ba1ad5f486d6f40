/*
 * Builds the daily panel from code as a template and hides it at the first tap. Update looks for
 * that tap in each frame the dialog is active.
 */
#include "shop/reward_fidelity.h"

#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

Template KOTRIL_RewardFidelity::DialogTemplate() {
    return Template("Daily", [](GameObject* parent) {
        auto* g = GameObject::Create("Daily", parent);
        g->transform.localPosition = {0, 0, -3};
        auto* back = g->AddComponent<Sprite>();
        back->SetSprite("ui", "DailyPanel");
        back->size = {6, 4};
        back->sortingOrder = 120;
        auto* label = GameObject::Create("Text", g)->AddComponent<TextMesh>();
        label->text = "Daily reward";
        label->characterSize = 0.4f;
        // One above the panel's 120, so that the text is drawn over it.
        label->sortingOrder = 121;
        g->AddComponent<KOTRIL_RewardFidelity>();
        return g;
    });
}

void KOTRIL_RewardFidelity::Update() {
    // Acts on the release, not the press, of the mouse button or the first touch.
    const bool tapped = Input::GetMouseButtonUp(0) ||
                        (Input::TouchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::kEnded);
    if (tapped) GetGameObject()->SetActive(false);
}
