/*
 * Blends the drawable's colour from c1 to c2, with count serving both as the seconds since the
 * last Reset and as the blend fraction.
 */
#include "core/animation_flame.h"

#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/render/drawable.h"

void KOTRIL_AnimationFlame::Reset() {
    if (auto* sprite = GetComponent<Drawable>()) c1 = sprite->GetColor();
    const float g = Random::Range(0.2f, 1.0f);
    c2 = Color(g, g, g, 1);
}

void KOTRIL_AnimationFlame::Update() {
    count += Time::deltaTime;
    if (count > 1) {
        // Back to 0 before the blend below, which would otherwise overshoot c2; this frame shows
        // c1 exactly.
        count = 0;
        Reset();
    }
    if (auto* sprite = GetComponent<Drawable>()) {
        sprite->SetColor(Color(c1.r + (c2.r - c1.r) * count, c1.g + (c2.g - c1.g) * count,
                               c1.b + (c2.b - c1.b) * count, c1.a + (c2.a - c1.a) * count));
    }
}
