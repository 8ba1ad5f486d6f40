#include "support/layout_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <tuple>

#include "foundation/debug_console.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/art_table.h"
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
bool PaintsAPicture(const Sprite& sprite) { return ArtTable::Builtin().Find(sprite.spriteName) != nullptr; }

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
            if (excepted(s.object, "overdrawn")) continue;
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
                if (sprite->picture || PaintsAPicture(*sprite)) picture = true;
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
        if (!sprite || sprite->picture || PaintsAPicture(*sprite) || excepted(s.object, "plain box")) continue;
        faults.insert("plain box: " + PathOf(s.object) + " (\"" + sprite->spriteName + "\")");
    }
    Ways::AddUnheard(faults, excepted);
    Ways::AddUntried(faults, excepted);
    if (opened) PlatformRuntime::CloseDisplay();
    std::ostringstream out;
    for (const std::string& f : faults) out << f << "\n";
    return out.str();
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
