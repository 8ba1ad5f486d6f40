#include "hall/template_record.h"

#include "platform/render/drawable.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/touch_item.h"

float KOTRIL_TemplateRecord::Height() const {
    const Sprite* skin = _skin.Get();
    if (!skin) return 0;
    return skin->size.y * skin->scale.y * skin->GetGameObject()->transform.LossyScale().y;
}

void KOTRIL_TemplateRecord::ShowInWindow(bool shown) {
    if (shown != _outsideWindow) return;
    _outsideWindow = !shown;
    // A row outside the window cannot be pressed, and nothing of it needs a look each frame until it comes
    // back: its press line is watched again from the next frame it shows in.
    if (!shown)
        if (TouchItem* button = _button.Get()) button->SetEnabled(false);
    SetEnabled(shown);
    // The row's own drawing hangs under its background; the rows below it are its other children.
    if (Sprite* skin = _skin.Get())
        for (Drawable* d : skin->GetGameObject()->GetComponentsInChildren<Drawable>(true))
            d->rendererEnabled = shown;
}

void KOTRIL_TemplateRecord::Update() {
    if (TouchItem* button = _button.Get())
        button->SetEnabled(!_outsideWindow && GetGameObject()->transform.Position().y <= kPressLine);
}
