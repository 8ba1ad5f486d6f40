/*
 * Runs a fade as one coroutine: count down the delay, raise a shared alpha each frame, then notify
 * the target.
 */
#include "foundation/fade_in_elements.h"

#include "platform/engine/time.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

void Util_FadeInElements::Apply(float alpha) {
    for (const auto& text : _texts)
        if (text) text->SetAlpha(alpha);
    for (const auto& sprite : _sprites)
        if (sprite) sprite->SetAlpha(alpha);
}

Routine Util_FadeInElements::FadeIn(Ref<Util_FadeInElements> self) {
    while (self->_delay > 0) {
        self->_delay -= Time::deltaTime;
        co_await EndOfFrame();
    }
    float a = 0;
    for (;;) {
        // Tested before the next increase, so the message goes out one frame after alpha reaches
        // 1. At speed 2 the fade takes about half a second.
        if (a >= 1) {
            // Not clamped: the renderers clamp alpha when drawing.
            self->Apply(a);
            if (self->_target) self->_target->SendMessage(self->_function);
            co_return;
        }
        a += Time::deltaTime * self->_speed;
        self->Apply(a);
        co_await EndOfFrame();
    }
}
