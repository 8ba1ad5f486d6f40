#include "support/layout_check_ways.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "accounts/message_box.h"
#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "core/form_message_box_facebook.h"
#include "deck/form_sell_message_box.h"
#include "dungeon/form_message_box_dungeon.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_input.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"
#include "support/layout_check.h"

namespace LayoutCheck::Ways {
namespace {

// Set while a box stop tries its box: the stops it makes there are not "untried".
bool trying = false;

bool Inside(const GameObject* object, const GameObject* root) {
    for (const GameObject* o = object; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

bool Seen(const Drawable* d) {
    if (!d->IsDrawn() || d->Alpha() < 0.05f) return false;
    const auto* t = dynamic_cast<const TextMesh*>(d);
    return !t || !t->text.empty();
}

// Whether the item's object or a child draws anything a player can see, or, for a touch area that draws
// nothing of its own, its parent does (a picture's touch area).
bool ShowsSomething(const GameObject* g) {
    const std::vector<Drawable*> own = g->GetComponentsInChildren<Drawable>();
    if (std::any_of(own.begin(), own.end(), Seen)) return true;
    if (!own.empty() || !g->Parent()) return false;
    const std::vector<Drawable*> parent = g->Parent()->GetComponents<Drawable>();
    return std::any_of(parent.begin(), parent.end(), Seen);
}

// One answer of a box: the method its button calls and the event that method raises.
struct Answer {
    GameObject* box = nullptr;
    std::string event;
    const Event<>* raised = nullptr;
    std::function<bool(const TouchItem&)> calledBy;
};

template <class B>
void Add(std::vector<Answer>& out, B* box, const char* event, void (B::*method)(), const Event<>& raised) {
    out.push_back({box->GetGameObject(), event, &raised,
                   [box, method](const TouchItem& item) { return item.OnClick.Has(box, method); }});
}

// The answers of the boxes on one object: the general box, the yes/no boxes, the dungeon's, the deck's
// sell box, the social boxes and the test scene's box.
std::vector<Answer> AnswersOf(GameObject* g) {
    std::vector<Answer> out;
    if (auto* b = g->GetComponent<KOTRIL_FormMessageBox>()) {
        using B = KOTRIL_FormMessageBox;
        Add(out, b, "OnOK", &B::OK, b->OnOK);
        Add(out, b, "OnNO", &B::NO, b->OnNO);
        Add(out, b, "OnCHIUDI", &B::CHIUDI, b->OnCHIUDI);
    }
    if (auto* b = g->GetComponent<KOTRIL_FormDoubleMessageBox>()) {
        using B = KOTRIL_FormDoubleMessageBox;
        Add(out, b, "OnOK", &B::OK, b->OnOK);
        Add(out, b, "OnNO", &B::NO, b->OnNO);
    }
    if (auto* b = g->GetComponent<KOTRIL_FormMessageBoxDungeon>()) {
        using B = KOTRIL_FormMessageBoxDungeon;
        Add(out, b, "OnOK", &B::OK, b->OnOK);
        Add(out, b, "OnNO", &B::NO, b->OnNO);
    }
    if (auto* b = g->GetComponent<KOTRIL_FormMessageBoxDungeonEraseMission>()) {
        using B = KOTRIL_FormMessageBoxDungeonEraseMission;
        Add(out, b, "OnOK", &B::OK, b->OnOK);
        Add(out, b, "OnNO", &B::NO, b->OnNO);
        Add(out, b, "OnERASE", &B::ERASE, b->OnERASE);
    }
    if (auto* b = g->GetComponent<KOTRIL_FormSellMessageBox>()) {
        using B = KOTRIL_FormSellMessageBox;
        Add(out, b, "OnOK", &B::OK, b->OnOK);
        Add(out, b, "OnNO", &B::NO, b->OnNO);
    }
    if (auto* b = g->GetComponent<KOTRIL_FormMessageBoxSocial>()) {
        using B = KOTRIL_FormMessageBoxSocial;
        Add(out, b, "OnOK", &B::OK, b->OnOK);
        Add(out, b, "OnNO", &B::NO, b->OnNO);
    }
    if (auto* b = g->GetComponent<UI_MessageBox>()) Add(out, b, "OnOK", &UI_MessageBox::OK, b->OnOK);
    return out;
}

// The answer a button gives, looked for on its own object and up through its parents.
std::optional<Answer> AnswerOf(const TouchItem& item) {
    for (GameObject* g = item.GetGameObject(); g; g = g->Parent())
        for (Answer& a : AnswersOf(g))
            if (a.calledBy(item)) return a;
    return std::nullopt;
}

bool Heard(const TouchItem& item) {
    return item.OnClick.Listened() || item.OnPress.Listened() || item.OnRelease.Listened() ||
           item.OnTouchUp.Listened();
}

// A touch item a player takes for a button: it shows a caption of its own, or a picture named as a
// button's. A backdrop or a touch blocker shows neither.
bool LooksLikeAButton(const GameObject* g) {
    for (Drawable* d : g->GetComponentsInChildren<Drawable>()) {
        if (!d->IsDrawn() || d->Alpha() < 0.05f) continue;
        const GameObject* owner = d->GetGameObject();
        // A caption or picture of a button inside it belongs to that button.
        bool nested = false;
        for (const GameObject* o = owner; o && o != g; o = o->Parent())
            if (o->GetComponent<TouchItem>()) nested = true;
        if (nested) continue;
        if (auto* t = dynamic_cast<TextMesh*>(d)) {
            if (!t->text.empty()) return true;
        } else if (auto* s = dynamic_cast<Sprite*>(d); s && s->spriteName.rfind("Button", 0) == 0) {
            return true;
        }
    }
    return false;
}

// Every message box on the screen, in tree order.
std::vector<GameObject*> OpenBoxes() {
    std::vector<GameObject*> out;
    for (GameObject* root : GameObject::Roots())
        root->Visit([&](GameObject* g) {
            if (!g->ActiveInHierarchy()) return false;
            if (!AnswersOf(g).empty()) out.push_back(g);
            return true;
        });
    return out;
}

}  // namespace

std::vector<TouchItem*> Offered() {
    std::vector<TouchItem*> out;
    for (TouchItem* item : GameObject::FindObjectsOfType<TouchItem>()) {
        GameObject* g = item->GetGameObject();
        auto* collider = g->GetComponent<BoxCollider>();
        Camera* camera = Camera::ForLayer(g->Layer());
        if (!item->IsActiveAndEnabled() || !collider || !collider->IsActiveAndEnabled() || !camera) continue;
        const Vector2 centre = camera->WorldToScreenPoint(collider->WorldCenter()).XY();
        if (!camera->PixelRect().Contains(centre) || !ShowsSomething(g)) continue;
        // A backdrop or a touch blocker takes touches but is no button.
        if (!Heard(*item) && !AnswerOf(*item) && !LooksLikeAButton(g)) continue;
        if (TouchManager::ItemAt(centre) == item) out.push_back(item);
    }
    return out;
}

void AddUnheard(std::set<std::string>& faults, const Excepted& excepted) {
    const std::vector<TouchItem*> offered = Offered();
    for (TouchItem* item : offered) {
        GameObject* g = item->GetGameObject();
        if (excepted(g, "unheard")) continue;
        if (std::optional<Answer> answer = AnswerOf(*item)) {
            if (answer->raised->Listened()) continue;
            // A box that asks nothing and offers one button: closing it is all that button does.
            const std::vector<Answer> all = AnswersOf(answer->box);
            const bool asks =
                std::any_of(all.begin(), all.end(), [](const Answer& a) { return a.raised->Listened(); });
            const auto buttons = std::count_if(offered.begin(), offered.end(), [&](TouchItem* other) {
                return Inside(other->GetGameObject(), answer->box);
            });
            if (!asks && buttons == 1) continue;
            faults.insert("unheard: the button " + g->Path() + " raises " + answer->event + " of " +
                          answer->box->Path() + ", which nobody listens to");
            continue;
        }
        if (!Heard(*item) && LooksLikeAButton(g))
            faults.insert("unheard: the button " + g->Path() + " has no listener");
    }
}

std::string Unheard() {
    std::set<std::string> faults;
    AddUnheard(faults, [](const GameObject*, const std::string&) { return false; });
    std::string out;
    for (const std::string& f : faults) out += f + "\n";
    return out;
}

void AddUntried(std::set<std::string>& faults, const Excepted& excepted) {
    if (trying) return;
    for (GameObject* box : OpenBoxes()) {
        if (excepted(box, "untried box")) continue;
        faults.insert("untried box: " + box->Path() +
                      " is open at this stop: try each of its ways out (LayoutCheck::StopAtBox)");
    }
}

}  // namespace LayoutCheck::Ways

namespace LayoutCheck {
namespace {

using Ways::Offered;

// Long enough for a screen's delayed enabling, a fade-out and a closing animation to end.
constexpr float kSettleSeconds = 3.0f;

// Paths for a fault's line.
std::string Names(const std::vector<TouchItem*>& items) {
    std::string out;
    for (const TouchItem* i : items) out += (out.empty() ? "" : ", ") + i->GetGameObject()->Path();
    return out.empty() ? "nothing" : out;
}
std::string Names(const std::vector<Ref<TouchItem>>& items) {
    std::vector<TouchItem*> live;
    for (const Ref<TouchItem>& i : items)
        if (i) live.push_back(i.Get());
    return Names(live);
}

bool IsOffered(const std::vector<TouchItem*>& offered, const TouchItem* item) {
    return std::find(offered.begin(), offered.end(), item) != offered.end();
}

// The controls of the screen under the box that take no touches now (those gone meanwhile aside).
std::vector<Ref<TouchItem>> Dead(const std::vector<Ref<TouchItem>>& under) {
    const std::vector<TouchItem*> offered = Offered();
    std::vector<Ref<TouchItem>> out;
    for (const Ref<TouchItem>& item : under)
        if (item && !IsOffered(offered, item.Get())) out.push_back(item);
    return out;
}

// The box's buttons offered now, by their path under the box (the box's name when it is one itself).
std::map<std::string, Ref<TouchItem>> ButtonsOf(GameObject* box) {
    std::map<std::string, Ref<TouchItem>> out;
    if (!box) return out;
    for (TouchItem* item : Offered()) {
        GameObject* g = item->GetGameObject();
        if (!Ways::Inside(g, box)) continue;
        std::string path = g == box ? box->Name() : g->Name();
        for (const GameObject* p = g->Parent(); g != box && p != box; p = p->Parent())
            path = p->Name() + "/" + path;
        out[path] = Ref<TouchItem>(item);
    }
    return out;
}

class Trial {
public:
    Trial(HeadlessDriver& driver, const std::string& name, const BoxStop& stop)
        : _driver(driver), _name(name), _stop(stop) {}

    void Run() {
        PlatformRuntime::Install();
        for (TouchItem* item : Offered()) _under.emplace_back(item);
        _scene = SceneManager::CurrentScene();
        if (_under.empty()) {
            ADD_FAILURE() << "at " << _name << ": the screen under the box offers no control to come back to";
            return;
        }
        GameObject* box = Open();
        if (!box) return;
        Ways::trying = true;
        Stop(_name, _stop.exceptions);
        Ways::trying = false;
        std::vector<std::string> ways;
        for (const auto& [path, item] : ButtonsOf(box)) ways.push_back(path);
        _buttons = ways;
        for (const WayOut& w : _stop.ways) ways.push_back(w.name);
        if (ways.empty()) {
            ADD_FAILURE() << "at " << _name << ": the box " << box->Path() << " offers no way out";
            return;
        }
        // A button named by its own name or its path under the box.
        const auto named = [&](const std::string& w) {
            const std::string tail = "/" + _stop.last;
            return w == _stop.last ||
                   (w.size() > tail.size() && w.compare(w.size() - tail.size(), tail.size(), tail) == 0);
        };
        const auto last = _stop.last.empty() ? ways.end() : std::find_if(ways.begin(), ways.end(), named);
        if (!_stop.last.empty() && last == ways.end())
            ADD_FAILURE() << "at " << _name << ": no way out named " << _stop.last;
        else if (last != ways.end())
            std::rotate(last, last + 1, ways.end());
        for (std::size_t i = 0; i < ways.size(); ++i) {
            if (i > 0 && !(box = Again(ways[i - 1]))) return;
            Take(box, ways[i]);
        }
    }

private:
    // Opens the box and finds it.
    GameObject* Open() {
        const std::vector<GameObject*> before = Ways::OpenBoxes();
        _stop.open();
        GameObject* box = nullptr;
        if (!_stop.box.empty()) {
            box = _driver.Find(_stop.box);
            if (box && !box->ActiveInHierarchy()) box = nullptr;
        } else {
            for (GameObject* g : Ways::OpenBoxes())
                if (std::find(before.begin(), before.end(), g) == before.end()) box = g;
        }
        if (!box) ADD_FAILURE() << "at " << _name << ": the box did not open";
        _box = Ref<GameObject>(box);
        return box;
    }
    // Back before the box after the way `after`, and the box opened again with the same buttons.
    GameObject* Again(const std::string& after) {
        if (_ended) {
            ADD_FAILURE() << "at " << _name << ": " << after << " ends the game: name it last";
            return nullptr;
        }
        if (!Dead(_under).empty() && _stop.back) _stop.back();
        if (const auto dead = Dead(_under); !dead.empty()) {
            ADD_FAILURE() << "at " << _name << ": after " << after
                          << " the screen under the box could not be stood before again; dead: "
                          << Names(dead) << "; taking touches: " << Names(Offered());
            return nullptr;
        }
        GameObject* box = Open();
        if (!box) return nullptr;
        std::vector<std::string> buttons;
        for (const auto& [path, item] : ButtonsOf(box)) buttons.push_back(path);
        if (buttons != _buttons) {
            ADD_FAILURE() << "at " << _name << ": after " << after << " the box opened with other buttons";
            return nullptr;
        }
        return box;
    }

    void Take(GameObject* box, const std::string& way) {
        const bool quitBefore = Engine::QuitRequested();
        if (auto w = std::find_if(_stop.ways.begin(), _stop.ways.end(),
                                  [&](const WayOut& o) { return o.name == way; });
            w != _stop.ways.end()) {
            w->take();
        } else {
            GameObject* button = way == box->Name() ? box : box->Find(way);
            if (!button) {
                ADD_FAILURE() << "at " << _name << ": no button " << way << " in the box";
                return;
            }
            HeadlessInput::PressOn(button);
            _driver.Step();
            HeadlessInput::ReleaseOn(button);
        }
        const int frames = static_cast<int>(kSettleSeconds / _driver.StepSeconds());
        for (int f = 0; f < frames; ++f) {
            _driver.Step();
            if (!quitBefore && Engine::QuitRequested()) {  // out of the game
                _ended = true;
                return;
            }
            if (SceneManager::CurrentScene() != _scene) return;                         // into another scene
            if ((!_box || !_box->ActiveInHierarchy()) && Dead(_under).empty()) return;  // the screen back
        }
        if (_box && _box->ActiveInHierarchy() && !ButtonsOf(_box.Get()).empty()) return;  // acted in the box
        for (const std::string& window : _stop.windows)
            if (_driver.IsActive(window)) return;
        for (TouchItem* item : Offered()) {
            const bool before = std::any_of(_under.begin(), _under.end(),
                                            [item](const Ref<TouchItem>& u) { return u.Get() == item; });
            if (!before && !(_box && Ways::Inside(item->GetGameObject(), _box.Get())))
                return;  // another window
        }
        ADD_FAILURE() << "at " << _name << ": " << way
                      << " closes the box and leaves the screen dead; no touch reaches "
                      << Names(Dead(_under)) << "; taking touches: " << Names(Offered());
    }

    HeadlessDriver& _driver;
    std::string _name;
    const BoxStop& _stop;
    std::vector<Ref<TouchItem>> _under;
    std::string _scene;
    Ref<GameObject> _box;
    std::vector<std::string> _buttons;
    bool _ended = false;  // a way ended the game
};

}  // namespace

void StopAtBox(HeadlessDriver& driver, const std::string& name, const BoxStop& stop) {
    Trial(driver, name, stop).Run();
}

}  // namespace LayoutCheck
