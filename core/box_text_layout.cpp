/*
 * Finds the free horizontal strip inside a box in world units and centres the text in it. LayOut
 * takes the frame's span less the margins, lets the pictures on each side narrow it, then converts
 * the result to the text's own units. Without a text, a frame or any room left, the text stays as
 * it was.
 */
#include "core/box_text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/game_object.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

struct Span {
    // The ends start inverted, so the first picture sets both and a span without pictures reads as
    // empty.
    float x0 = std::numeric_limits<float>::max();
    float x1 = std::numeric_limits<float>::lowest();
    bool Empty() const { return x1 < x0; }
};

// The world x a sprite covers.
Span SpanOf(const Sprite& s) {
    const float w = std::fabs(s.size.x * s.scale.x * s.GetTransform().LossyScale().x);
    // At position 4, width 2 and pivot 0.5 the sprite spans 3 to 5; a clip of 0 to 0.5 leaves 3 to
    // 4.
    const float x0 = s.GetTransform().Position().x - s.pivot.x * w;
    return {x0 + w * s.clip.x0, x0 + w * s.clip.x1};
}

// What the shown pictures under `g` cover.
Span Shown(GameObject* g) {
    Span span;
    if (!g || !g->ActiveInHierarchy()) return span;
    for (Sprite* s : g->GetComponentsInChildren<Sprite>()) {
        // A picture that has almost faded out gives its room back to the text.
        if (!s->IsDrawn() || s->Alpha() < 0.05f) continue;
        const Span part = SpanOf(*s);
        span.x0 = std::min(span.x0, part.x0);
        span.x1 = std::max(span.x1, part.x1);
    }
    return span;
}

}  // namespace

void BoxTextLayout::LayOut() {
    TextMesh* mesh = text.Get();
    Sprite* skin = frame.Get();
    if (!mesh || !skin) return;
    const Span outer = SpanOf(*skin);
    float from = outer.x0 + margin;
    float to = outer.x1 - margin;
    for (const Ref<GameObject>& piece : left)
        if (const Span s = Shown(piece.Get()); !s.Empty()) from = std::max(from, s.x1 + gap);
    for (const Ref<GameObject>& piece : right)
        if (const Span s = Shown(piece.Get()); !s.Empty()) to = std::min(to, s.x0 - gap);
    if (to <= from) return;
    Transform& t = mesh->GetTransform();
    const float scale = std::fabs(t.LossyScale().x);
    if (scale <= 0) return;
    // The text's middle goes to the room's middle; its parent's scale turns the world step into a local one.
    const float step = ((from + to) / 2 - t.Position().x) * std::fabs(t.LocalScale().x) / scale;
    Vector3 at = t.LocalPosition();
    at.x += step;
    t.SetLocalPosition(at);
    // The step above places the text's middle, which holds only with a centred anchor.
    mesh->anchor = TextAnchor::kMiddleCenter;
    // The wrap width is in the text's own units: a strip of 6 at scale 1.5 gives 4.
    mesh->maxWidth = (to - from) / scale;
}
