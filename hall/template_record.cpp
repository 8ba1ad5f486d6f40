#include "hall/template_record.h"

#include "platform/toolkit/sprite.h"
#include "platform/toolkit/touch_item.h"

float KOTRIL_TemplateRecord::Height() const {
    const Sprite* skin = _skin.Get();
    if (!skin) return 0;
    return skin->size.y * skin->scale.y * skin->GetGameObject()->transform.LossyScale().y;
}

void KOTRIL_TemplateRecord::Update() {
    if (TouchItem* button = _button.Get())
        button->SetEnabled(GetGameObject()->transform.Position().y <= kPressLine);
}
