#include "support/layout_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <tuple>

#include "foundation/debug_console.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/art_table.h"
#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/placeholder_art.h"
#include "platform/render/render_device.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"
#include "support/layout_check_ways.h"

namespace LayoutCheck {
namespace {

// Overlaps and edges smaller than this many pixels are the fonts' own padding, not a fault.
constexpr float kSlack = 2.0f;
// A veil at least this dark puts what it covers out of play.
constexpr float kVeil = 0.5f;
// The part of a line's height above and below its letters.
constexpr float kLinePadding = 0.15f;
// A picture at least this opaque hides what it is drawn over.
constexpr float kOpaque = 0.9f;

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels, y up
    bool Contains(Vector2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    Vector2 Centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
    bool Empty() const { return x1 - x0 < 1 || y1 - y0 < 1; }
};

using Key = std::tuple<int, int, int, float, int>;  // camera, layer, order, depth, tree order

struct Shown {
    GameObject* object = nullptr;
    Drawable* drawable = nullptr;
    TextMesh* text = nullptr;  // else a sprite or a renderer
    Box box;
    Key key;
    Box screen;  // the camera's rectangle
};

std::string PathOf(const GameObject* g) {
    std::string path = g->Name();
    for (const GameObject* p = g->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

bool Inside(const GameObject* object, const GameObject* root) {
    for (const GameObject* o = object; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

Box Around(const Camera& camera, Vector3 centre, float w, float h) {
    const Vector3 s = camera.WorldToScreenPoint(centre);
    return {s.x - w / 2, s.y - h / 2, s.x + w / 2, s.y + h / 2};
}

Box TextBox(const Camera& camera, const TextMesh& t) {
    const Vector2 size = t.WorldSize(camera);
    const float ppu = camera.PixelsPerUnit();
    const float w = size.x * ppu, h = size.y * ppu;
    const int a = static_cast<int>(t.anchor);
    const float fx = (a % 3) / 2.0f, fy = 1.0f - (a / 3) / 2.0f;
    Box b = Around(camera, t.GetTransform().Position(), w, h);
    const float ox = (0.5f - fx) * w, oy = (0.5f - fy) * h;
    return {b.x0 + ox, b.y0 + oy, b.x1 + ox, b.y1 + oy};
}

Box SpriteBox(const Camera& camera, const Sprite& s) {
    const Vector3 scale = s.GetTransform().LossyScale();
    const float ppu = camera.PixelsPerUnit();
    const float w = std::fabs(s.size.x * s.scale.x * scale.x) * ppu;
    const float h = std::fabs(s.size.y * s.scale.y * scale.y) * ppu;
    Box b = Around(camera, s.GetTransform().Position(), w, h);
    const float ox = (0.5f - s.pivot.x) * w, oy = (0.5f - s.pivot.y) * h;
    b = {b.x0 + ox, b.y0 + oy, b.x1 + ox, b.y1 + oy};
    // A clipped sprite shows only its part.
    const float bw = b.x1 - b.x0, bh = b.y1 - b.y0;
    return {b.x0 + bw * s.clip.x0, b.y0 + bh * s.clip.y0, b.x0 + bw * s.clip.x1, b.y0 + bh * s.clip.y1};
}

// Everything the cameras draw now, in drawing order.
std::vector<Shown> Collect() {
    std::vector<Shown> out;
    const std::vector<Camera*> cameras = Camera::AllCameras();
    for (std::size_t c = 0; c < cameras.size(); ++c) {
        const Camera& camera = *cameras[c];
        const Rect r = camera.PixelRect();
        const Box screen{r.x, r.y, r.XMax(), r.YMax()};
        int tree = 0;
        for (GameObject* root : GameObject::Roots()) {
            root->Visit([&](GameObject* g) {
                if (!g->ActiveInHierarchy()) return false;
                if (!camera.SeesLayer(g->Layer())) return true;
                for (Drawable* d : g->GetComponents<Drawable>()) {
                    if (!d->IsDrawn() || d->Alpha() < 0.05f) continue;
                    Shown s{g, d, nullptr, {}, {}, screen};
                    if (auto* t = dynamic_cast<TextMesh*>(d)) {
                        if (t->text.empty()) continue;
                        s.text = t;
                        s.box = TextBox(camera, *t);
                    } else if (auto* sprite = dynamic_cast<Sprite*>(d)) {
                        if (sprite->spriteName.empty() && !sprite->picture) continue;
                        s.box = SpriteBox(camera, *sprite);
                    } else {
                        continue;  // veils and plain renderers hide nothing the check looks at
                    }
                    if (s.box.Empty()) continue;
                    const auto [layer, order, depth] = d->DrawKey();
                    s.key = Key{static_cast<int>(c), layer, order, depth, tree++};
                    out.push_back(s);
                }
                return true;
            });
        }
    }
    std::sort(out.begin(), out.end(), [](const Shown& a, const Shown& b) { return a.key < b.key; });
    return out;
}

TouchItem* ButtonOf(GameObject* g) {
    auto* item = g->GetComponent<TouchItem>();
    return item && item->IsActiveAndEnabled() && !item->OnClick.Empty() ? item : nullptr;
}

// The opaque picture drawn over `point` after `key`, skipping those under `except` (a button's own
// pictures over its own background); null when nothing hides it.
const Shown* HiddenBy(const std::vector<Shown>& all, Vector2 point, const Key& key,
                      const GameObject* except = nullptr, bool (*skip)(const Shown&) = nullptr,
                      float opaque = kOpaque) {
    const Shown* top = nullptr;
    for (const Shown& s : all) {
        if (s.text || s.key <= key || s.drawable->Alpha() < opaque || !s.box.Contains(point)) continue;
        if ((except && Inside(s.object, except)) || (skip && skip(s))) continue;
        top = &s;
    }
    return top;
}

// The button a picture belongs to: its own object's, or its parent's when the picture is its skin.
TouchItem* ButtonPicture(const Shown& s) {
    if (TouchItem* b = ButtonOf(s.object)) return b;
    return s.object->Parent() ? ButtonOf(s.object->Parent()) : nullptr;
}

// A sprite whose name the picture table knows is painted as a picture of its own; any other name is a
// plain shape, which tells the player nothing.
bool PaintsAPicture(const Sprite& sprite) {
    return ArtTable::Builtin().Find(sprite.spriteName) != nullptr;
}

// A flat rectangle without an emblem is a veil's or a backdrop's picture: on a button it says nothing.
bool PaintsAnImage(const Sprite& sprite) {
    const ArtEntry* entry = ArtTable::Builtin().Find(sprite.spriteName);
    if (!entry) return false;
    return !PlaceholderArt::Flat(*entry, sprite.spriteName) || (sprite.showLabel && !entry->glyphs.empty());
}

// ---- What the pictures may not do

// Whether an object is excepted from a fault.
using Excepted = std::function<bool(const GameObject*, const std::string&)>;

// The button an object is part of: the nearest listened button among it and its parents.
TouchItem* OwnerButton(GameObject* g) {
    for (GameObject* o = g; o; o = o->Parent())
        if (TouchItem* b = ButtonOf(o)) return b;
    return nullptr;
}

// The band of a text's box its letters fill.
Box Letters(const Shown& t) {
    const float inset = kLinePadding * (t.box.y1 - t.box.y0);
    return {t.box.x0, t.box.y0 + inset, t.box.x1, t.box.y1 - inset};
}

// `a` lies over `b` by more than the fonts' padding, both ways, on the screen (off it nobody sees either).
bool Covers(const Box& a, const Box& b, const Box& screen) {
    const float w = std::min({a.x1, b.x1, screen.x1}) - std::max({a.x0, b.x0, screen.x0});
    const float h = std::min({a.y1, b.y1, screen.y1}) - std::max({a.y0, b.y0, screen.y0});
    return w > kSlack && h > kSlack;
}

bool Holds(const Box& outer, const Box& inner) {
    return outer.x0 <= inner.x0 + kSlack && outer.x1 >= inner.x1 - kSlack && outer.y0 <= inner.y0 + kSlack &&
           outer.y1 >= inner.y1 - kSlack;
}

bool OnScreen(const Shown& s) {
    const Box& sc = s.screen;
    return s.box.x1 > sc.x0 && s.box.x0 < sc.x1 && s.box.y1 > sc.y0 && s.box.y0 < sc.y1;
}

// A picture a player sees over what lies under it: a veil's dimming and fainter.
bool Seen(const Shown& s) {
    return !s.text && s.drawable->Alpha() >= kVeil;
}

// A text is a part of a picture drawn over it when one holds the other, or both are one button's.
bool BelongTogether(const Shown& text, const Shown& picture) {
    if (Inside(text.object, picture.object) || Inside(picture.object, text.object)) return true;
    TouchItem* button = OwnerButton(picture.object);
    return button && button == OwnerButton(text.object);
}

// Under a veil or a panel drawn over all of it (not a button's picture, the buttons' rule looks at those),
// a text is out of play: nobody reads it there.
bool PutAway(const std::vector<Shown>& all, const Shown& t) {
    return std::any_of(all.begin(), all.end(), [&t](const Shown& p) {
        return Seen(p) && p.key > t.key && Holds(p.box, t.box) && !BelongTogether(t, p) &&
               !OwnerButton(p.object);
    });
}

// A picture drawn over part of a text it does not belong to cuts the player's reading: a portrait over a
// sentence's first words, a card over a question. The buttons' pictures over another button's caption are
// the next rule's.
void PicturesOverTexts(const std::vector<Shown>& all, const Excepted& excepted,
                       std::set<std::string>& faults) {
    for (const Shown& t : all) {
        if (!t.text || !OnScreen(t) || excepted(t.object, "drawn over") || PutAway(all, t)) continue;
        const Box letters = Letters(t);
        for (const Shown& p : all) {
            if (!Seen(p) || p.key <= t.key || !Covers(p.box, letters, t.screen) || BelongTogether(t, p))
                continue;
            if ((OwnerButton(p.object) && OwnerButton(t.object)) || excepted(p.object, "drawn over"))
                continue;
            faults.insert("drawn over: " + PathOf(p.object) + " over " + PathOf(t.object) + " \"" +
                          t.text->text + "\"");
        }
    }
}

// A text drawn on a button it is no part of reads as that button's caption or hides it: a note over Close,
// a figure's level on a door. A button put away under a veil drawn after it does not count.
void TextsOnOtherButtons(const std::vector<Shown>& all, const Excepted& excepted,
                         std::set<std::string>& faults) {
    for (const Shown& t : all) {
        if (!t.text || !OnScreen(t) || excepted(t.object, "drawn over") || PutAway(all, t)) continue;
        TouchItem* own = OwnerButton(t.object);
        const Box letters = Letters(t);
        for (const Shown& p : all) {
            TouchItem* button = Seen(p) && p.key < t.key ? OwnerButton(p.object) : nullptr;
            if (!button || button == own || BelongTogether(t, p) || !Covers(p.box, letters, t.screen) ||
                excepted(p.object, "drawn over"))
                continue;
            if (own && (Inside(own->GetGameObject(), button->GetGameObject()) ||
                        Inside(button->GetGameObject(), own->GetGameObject())))
                continue;
            // A veil, or the text's own panel, drawn between them over where they meet.
            const Box meet{std::max(p.box.x0, letters.x0), std::max(p.box.y0, letters.y0),
                           std::min(p.box.x1, letters.x1), std::min(p.box.y1, letters.y1)};
            const bool veiled = std::any_of(all.begin(), all.end(), [&](const Shown& v) {
                return Seen(v) && v.key > p.key && v.key < t.key && !OwnerButton(v.object) &&
                       Holds(v.box, meet);
            });
            if (veiled) continue;
            faults.insert("drawn over: " + PathOf(t.object) + " \"" + t.text->text + "\" on the button " +
                          PathOf(button->GetGameObject()));
        }
    }
}

// A button's caption reads whole: no other button's picture lies on any of its letters.
void ButtonsOverCaptions(const std::vector<Shown>& all, const Excepted& excepted,
                         std::set<std::string>& faults) {
    for (const Shown& t : all) {
        TouchItem* own = t.text ? OwnerButton(t.object) : nullptr;
        if (!own || !OnScreen(t) || excepted(t.object, "covered") || PutAway(all, t)) continue;
        const Box letters = Letters(t);
        for (const Shown& p : all) {
            TouchItem* other = Seen(p) && p.key > t.key ? OwnerButton(p.object) : nullptr;
            if (!other || other == own || Inside(own->GetGameObject(), other->GetGameObject()) ||
                Inside(other->GetGameObject(), own->GetGameObject()) || !Covers(p.box, letters, t.screen) ||
                excepted(p.object, "covered"))
                continue;
            faults.insert("covered: the caption " + PathOf(t.object) + " \"" + t.text->text +
                          "\" under the picture of the button " + PathOf(other->GetGameObject()));
        }
    }
}

// A picture shown in part because the screen's edge runs through it: a figure without its head, a counter
// without its last digits. What spans the screen that way (a background, a bar) is whole on it.
void PicturesCutByTheEdge(const std::vector<Shown>& all, const Excepted& excepted,
                          std::set<std::string>& faults) {
    for (const Shown& s : all) {
        if (!Seen(s) || !OnScreen(s) || excepted(s.object, "off the screen")) continue;
        const Box& b = s.box;
        const Box& sc = s.screen;
        const bool cutX = (b.x0 < sc.x0 - kSlack || b.x1 > sc.x1 + kSlack) &&
                          !(b.x0 <= sc.x0 + kSlack && b.x1 >= sc.x1 - kSlack);
        const bool cutY = (b.y0 < sc.y0 - kSlack || b.y1 > sc.y1 + kSlack) &&
                          !(b.y0 <= sc.y0 + kSlack && b.y1 >= sc.y1 - kSlack);
        if (!cutX && !cutY) continue;
        // What shows of it lies under a panel: the player sees the panel.
        const Box part{std::max(b.x0, sc.x0), std::max(b.y0, sc.y0), std::min(b.x1, sc.x1),
                       std::min(b.y1, sc.y1)};
        if (HiddenBy(all, part.Centre(), s.key)) continue;
        faults.insert("off the screen: " + PathOf(s.object) + " is cut by the screen's edge");
    }
}

bool Blurred(const Camera& camera) {
    const auto* blur = camera.GetComponent<BlurEffect>();
    return blur && blur->IsActiveAndEnabled() && blur->Factor() > 1;
}

// A dimming veil over the whole screen: what a window spreads over the screen behind it.
bool Veil(const Shown& s) {
    const Box& sc = s.screen;
    return !s.text && s.drawable->Alpha() >= 0.3f && s.drawable->Alpha() < kOpaque && Holds(s.box, sc);
}

// The blur is for the screen behind a window: the window on top (what is drawn after the topmost veil, or
// without one the topmost text) is drawn by a camera that does not blur.
void TopWindowSharp(const std::vector<Shown>& all, const Excepted& excepted, std::set<std::string>& faults) {
    const std::vector<Camera*> cameras = Camera::AllCameras();
    if (std::none_of(cameras.begin(), cameras.end(), [](const Camera* c) { return Blurred(*c); })) return;
    const Shown* veil = nullptr;
    const Shown* topText = nullptr;
    for (const Shown& s : all) {
        if (Veil(s)) veil = &s;
        if (s.text && OnScreen(s)) topText = &s;
    }
    std::set<const Camera*> told;
    for (const Shown& s : all) {
        if (veil ? s.key <= veil->key : &s != topText) continue;
        const Camera* camera = cameras[static_cast<std::size_t>(std::get<0>(s.key))];
        if (!Blurred(*camera) || !OnScreen(s) || excepted(s.object, "blurred") || !told.insert(camera).second)
            continue;
        faults.insert("blurred: the window on top (" + PathOf(s.object) +
                      ") is drawn by the blurring camera " + PathOf(camera->GetGameObject()));
    }
}

}  // namespace

std::string Faults(const std::vector<Exception>& exceptions) {
    // Text sizes come from the font, which needs a drawing surface; one opened here closes again, so that
    // the frames that follow are not drawn.
    const bool opened = !RenderDevice::IsOpen() && HeadlessTouch::EnsureDisplay();
    const std::vector<Shown> all = Collect();
    auto excepted = [&](const GameObject* g, const std::string& fault = "") {
        const std::string path = PathOf(g);
        return std::any_of(exceptions.begin(), exceptions.end(), [&](const Exception& e) {
            const bool under = path.rfind(e.path, 0) == 0 || path.find("/" + e.path) != std::string::npos;
            return under && (e.fault.empty() || e.fault == fault);
        });
    };
    std::set<std::string> faults;
    auto quote = [](const Shown& s) { return PathOf(s.object) + " \"" + s.text->text + "\""; };

    // Texts a player can see: not hidden under a picture drawn over them.
    std::vector<const Shown*> texts;
    for (const Shown& s : all) {
        if (!s.text || excepted(s.object)) continue;
        const Shown* over = HiddenBy(all, s.box.Centre(), s.key);
        if (over) {
            // Under a button's picture, and under no panel beside it.
            const auto button = [](const Shown& p) { return ButtonPicture(p) != nullptr; };
            if (TouchItem* b = ButtonPicture(*over); !HiddenBy(all, s.box.Centre(), s.key, nullptr, button) &&
                                                     b && !Inside(s.object, b->GetGameObject()) &&
                                                     !excepted(over->object) &&
                                                     !excepted(s.object, "covered"))
                faults.insert("covered: " + quote(s) + " under the button " + PathOf(b->GetGameObject()));
            continue;
        }
        const Box& sc = s.screen;
        if (s.box.x1 <= sc.x0 || s.box.x0 >= sc.x1 || s.box.y1 <= sc.y0 || s.box.y0 >= sc.y1) continue;
        texts.push_back(&s);
    }
    // A part of the screen made before a panel stays under it: drawn over it, it shows through what opened
    // later (a bar over a form, a figure through a panel).
    for (const Shown& panel : all) {
        if (panel.text || panel.drawable->Alpha() < kOpaque || excepted(panel.object)) continue;
        const Box& sc = panel.screen;
        if (panel.box.x1 <= sc.x0 || panel.box.x0 >= sc.x1 || panel.box.y1 <= sc.y0 || panel.box.y0 >= sc.y1)
            continue;  // off the screen
        const float area = (panel.box.x1 - panel.box.x0) * (panel.box.y1 - panel.box.y0);
        for (const Shown& s : all) {
            if (s.key <= panel.key || std::get<4>(s.key) >= std::get<4>(panel.key)) continue;
            if (std::get<0>(s.key) != std::get<0>(panel.key) || Inside(panel.object, s.object)) continue;
            if ((s.box.x1 - s.box.x0) * (s.box.y1 - s.box.y0) * 4 > area ||
                !panel.box.Contains(s.box.Centre()))
                continue;
            // Hidden in its turn by what is drawn after it (a card's own back), it shows through nothing.
            if (excepted(s.object, "overdrawn") || HiddenBy(all, s.box.Centre(), s.key)) continue;
            faults.insert("overdrawn: " + PathOf(s.object) + " over the later " + PathOf(panel.object));
        }
    }
    for (const Shown* t : texts) {
        const Box& b = t->box;
        const Box& sc = t->screen;
        if (!excepted(t->object, "off the screen") && (b.x0 < sc.x0 - kSlack || b.x1 > sc.x1 + kSlack ||
                                                       b.y0 < sc.y0 - kSlack || b.y1 > sc.y1 + kSlack))
            faults.insert("off the screen: " + quote(*t));
        if (t->text->text.rfind("No text n.", 0) == 0) faults.insert("missing text: " + quote(*t));
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Shown& a = *texts[i];
            const Shown& b = *texts[j];
            if (Inside(a.object, b.object) || Inside(b.object, a.object)) continue;
            if (excepted(a.object, "overlap") || excepted(b.object, "overlap")) continue;
            // A line's box holds the font's ascent and descent: the letters fill its middle.
            const float inset = kLinePadding * std::min(a.box.y1 - a.box.y0, b.box.y1 - b.box.y0);
            const float w = std::min(a.box.x1, b.box.x1) - std::max(a.box.x0, b.box.x0);
            const float h = std::min(a.box.y1, b.box.y1) - std::max(a.box.y0, b.box.y0) - 2 * inset;
            if (w > kSlack && h > kSlack) faults.insert("overlap: " + quote(a) + " and " + quote(b));
        }

    // Shown buttons stand apart: neither lies on the other.
    std::vector<std::pair<GameObject*, Box>> shownButtons;
    for (TouchItem* item : GameObject::FindObjectsOfType<TouchItem>()) {
        GameObject* g = item->GetGameObject();
        auto* collider = g->GetComponent<BoxCollider>();
        Camera* camera = Camera::ForLayer(g->Layer());
        if (!ButtonOf(g) || !collider || !collider->IsActiveAndEnabled() || !camera || excepted(g, "overlap"))
            continue;
        const Vector3 scale = g->transform.LossyScale();
        const Box area = Around(*camera, collider->WorldCenter(),
                                std::fabs(collider->size.x * scale.x) * camera->PixelsPerUnit(),
                                std::fabs(collider->size.y * scale.y) * camera->PixelsPerUnit());
        const Shown* top = nullptr;
        for (const Shown& s : all)
            if (Inside(s.object, g)) top = &s;
        if (!top || HiddenBy(all, area.Centre(), top->key, g, nullptr, kVeil)) continue;
        for (const auto& [other, box] : shownButtons) {
            if (Inside(g, other) || Inside(other, g)) continue;
            const float w = std::min(area.x1, box.x1) - std::max(area.x0, box.x0);
            const float h = std::min(area.y1, box.y1) - std::max(area.y0, box.y0);
            if (w > kSlack && h > kSlack)
                faults.insert("overlap: the buttons " + PathOf(other) + " and " + PathOf(g));
        }
        shownButtons.emplace_back(g, area);
    }

    // Buttons a player can see: a caption or a picture of their own, and the touch on their centre.
    // What a touch can reach, a button or a figure pressed through its collider, lies wholly on the screen.
    for (BoxCollider* collider : GameObject::FindObjectsOfType<BoxCollider>()) {
        GameObject* g = collider->GetGameObject();
        Camera* camera = Camera::ForLayer(g->Layer());

        if (!collider->IsActiveAndEnabled() || !camera || excepted(g, "off the screen")) continue;
        if (g->GetComponent<TouchItem>() ? !ButtonOf(g) : false) continue;  // a list's or a form's backdrop
        if (std::none_of(all.begin(), all.end(), [g](const Shown& s) { return Inside(s.object, g); }))
            continue;
        const Rect r = camera->PixelRect();
        const Vector3 scale = g->transform.LossyScale();
        const Box area = Around(*camera, collider->WorldCenter(),
                                std::fabs(collider->size.x * scale.x) * camera->PixelsPerUnit(),
                                std::fabs(collider->size.y * scale.y) * camera->PixelsPerUnit());
        const bool seen = area.x1 > r.x && area.x0 < r.XMax() && area.y1 > r.y && area.y0 < r.YMax();
        if (seen && (area.x0 < r.x - kSlack || area.x1 > r.XMax() + kSlack || area.y0 < r.y - kSlack ||
                     area.y1 > r.YMax() + kSlack))
            faults.insert("off the screen: " + PathOf(g) + " is cut by the screen's edge");
    }
    for (TouchItem* item : GameObject::FindObjectsOfType<TouchItem>()) {
        GameObject* g = item->GetGameObject();
        if (!ButtonOf(g) || excepted(g)) continue;
        auto* collider = g->GetComponent<BoxCollider>();
        Camera* camera = Camera::ForLayer(g->Layer());
        if (!collider || !collider->IsActiveAndEnabled() || !camera) continue;
        const Vector2 centre = camera->WorldToScreenPoint(collider->WorldCenter()).XY();
        const Rect r = camera->PixelRect();
        if (!r.Contains(centre)) continue;  // its middle off the screen: nobody reaches it there
        // Its own drawings, topmost last.
        const Shown* top = nullptr;
        bool caption = false, picture = false;
        for (const Shown& s : all) {
            if (!Inside(s.object, g)) continue;
            top = &s;
        }
        if (!top) {
            faults.insert("shows nothing: the button " + PathOf(g));
            continue;
        }
        // Under a form, a box or the veil they spread: not offered to the player.
        if (HiddenBy(all, centre, top->key, g, nullptr, kVeil)) continue;
        for (const Shown& s : all) {
            if (!Inside(s.object, g)) continue;
            if (s.text) {
                if (!HiddenBy(all, s.box.Centre(), s.key)) caption = true;
            } else if (auto* sprite = dynamic_cast<Sprite*>(s.drawable)) {
                if (sprite->picture || PaintsAnImage(*sprite)) picture = true;
            }
        }
        for (auto* r : g->GetComponentsInChildren<SpriteRenderer>())
            if (r->IsDrawn() && r->sprite) picture = true;
        if (!caption && !picture) faults.insert("no caption: the button " + PathOf(g));
        TouchItem* reached = TouchManager::ItemAt(centre);
        if (reached != item && !(reached && Inside(reached->GetGameObject(), g)))
            faults.insert("unreachable: the button " + PathOf(g) + " lies under " +
                          (reached ? PathOf(reached->GetGameObject()) : std::string("nothing")));
    }
    // A name the picture table does not know is drawn as a plain shape in a colour made from the name: a
    // box that tells the player nothing.
    for (const Shown& s : all) {
        auto* sprite = s.text ? nullptr : dynamic_cast<Sprite*>(s.drawable);
        if (!sprite || sprite->picture || PaintsAPicture(*sprite) || excepted(s.object, "plain box"))
            continue;
        faults.insert("plain box: " + PathOf(s.object) + " (\"" + sprite->spriteName + "\")");
    }
    const Excepted except = [&](const GameObject* g, const std::string& fault) { return excepted(g, fault); };
    PicturesOverTexts(all, except, faults);
    TextsOnOtherButtons(all, except, faults);
    ButtonsOverCaptions(all, except, faults);
    PicturesCutByTheEdge(all, except, faults);
    TopWindowSharp(all, except, faults);
    Ways::AddUnheard(faults, except);
    Ways::AddUntried(faults, except);
    if (opened) PlatformRuntime::CloseDisplay();
    std::ostringstream out;
    for (const std::string& f : faults) out << f << "\n";
    return out.str();
}

bool Overlap(const GameObject* a, const GameObject* b) {
    const bool opened = !RenderDevice::IsOpen() && HeadlessTouch::EnsureDisplay();
    const std::vector<Shown> all = Collect();
    if (opened) PlatformRuntime::CloseDisplay();
    const auto around = [&all](const GameObject* g, Box& box) {
        bool any = false;
        for (const Shown& s : all) {
            if (!Inside(s.object, g)) continue;
            box = any ? Box{std::min(box.x0, s.box.x0), std::min(box.y0, s.box.y0),
                            std::max(box.x1, s.box.x1), std::max(box.y1, s.box.y1)}
                      : s.box;
            any = true;
        }
        return any;
    };
    Box ba, bb;
    if (!around(a, ba) || !around(b, bb) || all.empty()) return false;
    return Covers(ba, bb, all.front().screen);
}

bool KeepPicture(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(KOTRIL_BINARY_DIR) / "screens";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const bool opened = !RenderDevice::IsOpen();
    const bool written = HeadlessTouch::Screenshot(folder / (name + ".png"));
    if (opened) PlatformRuntime::CloseDisplay();
    return written;
}

void Stop(const std::string& name, const std::vector<Exception>& exceptions) {
    if (DebugConsole* console = DebugConsole::Instance().Get()) console->_toggle = false;
    const std::string faults = Faults(exceptions);
    if (!faults.empty()) ADD_FAILURE() << "at " << name << ":\n" << faults;
    EXPECT_TRUE(KeepPicture(name)) << name;
}

}  // namespace LayoutCheck
