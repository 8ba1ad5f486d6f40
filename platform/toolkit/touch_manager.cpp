/*
 * Finds the touch item under each pointer and turns pointer changes into hover, press, click and
 * release events. Step drives this: it casts, updates hover for the mouse, starts or ends presses,
 * and raises the general input events last. A resting mouse reuses its last cast while everything
 * that cast depended on is unchanged. Handlers run in the middle of a step and may change the
 * scene, so items are held by Ref and pointer state is looked up again after events.
 */
#include "platform/toolkit/touch_manager.h"

#include <bit>
#include <climits>
#include <tuple>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/screen.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/touch_item.h"

namespace {

using Key = std::tuple<int, int, float>;

// Drawing order of what the item shows; an item that shows nothing sits at the bottom of layer 0.
Key ItemKey(TouchItem* item) {
    GameObject* g = item->GetGameObject();
    // The item's own visible drawable decides alone, even if a child is drawn above it.
    if (auto* own = g->GetComponent<Drawable>(); own && own->IsDrawn()) return own->DrawKey();
    bool any = false;
    Key best{0, INT_MIN, 0};
    for (Drawable* d : g->GetComponentsInChildren<Drawable>()) {
        if (!d->IsDrawn()) continue;
        if (!any || d->DrawKey() > best) best = d->DrawKey();
        any = true;
    }
    // Negating z ranks the smaller z higher: z 1 gives -1, which beats -3 from z 3.
    if (!any) return Key{0, 0, -g->transform.Position().z};
    return best;
}

// What decides which boxes a cast hits, apart from the tree and the switches that GameObject::Changes
// counts: fields written directly, so they are compared instead of counted. Tree order is the same for all.
void CastInputs(std::vector<std::uint32_t>& out) {
    out.clear();
    // Stored as bits so that the lists compare exactly; even a NaN equals itself and does not
    // force a cast every frame.
    const auto add = [&out](float v) { out.push_back(std::bit_cast<std::uint32_t>(v)); };
    out.push_back(static_cast<std::uint32_t>(Screen::width));
    out.push_back(static_cast<std::uint32_t>(Screen::height));
    for (const Camera* c : InstanceList<Camera>::All()) {
        for (float v : {c->depth, c->orthographicSize, c->rect.x, c->rect.y, c->rect.width, c->rect.height})
            add(v);
        out.push_back(c->cullingMask);
    }
    for (const BoxCollider* b : InstanceList<BoxCollider>::All())
        for (float v : {b->center.x, b->center.y, b->center.z, b->size.x, b->size.y}) add(v);
}

bool IsInside(GameObject* object, GameObject* root) {
    for (GameObject* o = object; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

}  // namespace

TouchManager::MouseCast TouchManager::_mouseCast;

TouchItem* TouchManager::ItemAt(Vector2 screenPoint) {
    return Cast(screenPoint, nullptr);
}

TouchItem* TouchManager::Cast(Vector2 screenPoint, std::vector<Ranked>* ranked) {
    if (ranked) ranked->clear();
    // Only an object's first item counts, and only while it is enabled: the boxes of switched-off items
    // (a long list's rows outside its window) are not even asked where they are.
    std::vector<BoxCollider*> boxes;
    for (TouchItem* item : InstanceList<TouchItem>::All()) {
        GameObject* g = item->GetGameObject();
        if (!g || !item->IsActiveAndEnabled() || g->GetComponent<TouchItem>() != item) continue;
        for (BoxCollider* box : g->GetComponents<BoxCollider>()) boxes.push_back(box);
    }
    auto cameras = Camera::AllCameras();
    // Walked backwards to begin with the highest depth.
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        const Camera* camera = *it;
        if (!camera->PixelRect().Contains(screenPoint)) continue;
        TouchItem* best = nullptr;
        Key bestKey{};
        for (const RaycastHit& hit : Physics::RaycastAmong(*camera, screenPoint, boxes)) {
            auto* item = hit.collider->GetComponent<TouchItem>();
            const Key key = ItemKey(item);
            // Losing hits are recorded too, because a later change in their keys could make one of
            // them win.
            if (ranked) ranked->push_back({Ref<TouchItem>(item), key});
            // Hits come nearest first, so among equal keys the nearest stays.
            if (!best || key > bestKey) {
                best = item;
                bestKey = key;
            }
        }
        // The first camera with a hit settles it: an item seen only by a lower camera loses
        // whatever its drawing key.
        if (best) return best;
    }
    return nullptr;
}

TouchItem* TouchManager::MouseItemAt(Vector2 screenPoint) {
    static std::vector<std::uint32_t> inputs;
    CastInputs(inputs);
    MouseCast& last = _mouseCast;
    // The same boxes are hit then; their items' drawing keys decide among them.
    const auto sameKeys = [&last] {
        // An item that is gone or has a new key makes the stored answer stale.
        for (const Ranked& r : last.ranked)
            if (!r.item || ItemKey(r.item.Get()) != r.key) return false;
        return true;
    };
    // The cheap comparisons come first; drawing keys are worked out only when all the others
    // match.
    if (last.known && last.at == screenPoint && last.changes == GameObject::Changes() &&
        last.inputs == inputs && sameKeys())
        return last.item.Get();
    ++_hoverCasts;
    last.item = Cast(screenPoint, &last.ranked);
    last.known = true;
    last.at = screenPoint;
    last.changes = GameObject::Changes();
    // Swapping keeps both buffers allocated; the static one is refilled on the next call.
    last.inputs.swap(inputs);
    return last.item.Get();
}

// Without a box the object's own position is used. On failure screenPoint is left untouched.
bool TouchManager::ScreenPointOf(GameObject* object, Vector2& screenPoint) {
    if (!object) return false;
    Camera* camera = Camera::ForLayer(object->Layer());
    if (!camera) return false;
    auto* box = object->GetComponent<BoxCollider>();
    const Vector3 world = box ? box->WorldCenter() : object->transform.Position();
    screenPoint = camera->WorldToScreenPoint(world).XY();
    return true;
}

bool TouchManager::MultiTouchEnabled() {
    return Input::MultiTouchEnabled();
}
void TouchManager::SetMultiTouchEnabled(bool on) {
    Input::SetMultiTouchEnabled(on);
}

void TouchManager::EndPress(TouchItem* item, bool wentUp, bool overItem) {
    // Each handler may destroy the item, so the Ref is tested before every event.
    Ref<TouchItem> ref(item);
    // State is cleared first, so handlers already see the item as not pressed. A release over the
    // item raises OnClick, OnRelease and OnTouchUp; one elsewhere skips OnClick, and a cancelled
    // press raises only OnTouchUp.
    item->_pressed = false;
    item->_over = false;
    item->_pointer = -1;
    if (wentUp && overItem && ref) ref->OnClick.Raise();
    if (wentUp && ref) ref->OnRelease.Raise();
    if (ref) ref->OnTouchUp.Raise();
}

void TouchManager::Step() {
    std::vector<int> pointers = Input::ActivePointers();
    if (!Input::MultiTouchEnabled()) {
        std::vector<int> kept;
        for (int id : pointers)
            if (id == Input::kMouse || kept.size() < 2) kept.push_back(id);
        pointers = kept;
    }
    for (int id : pointers) {
        const InputPoint at = Input::PointerPosition(id);
        const Vector2 pos{at.x, at.y};
        // A press always casts; the resting mouse only after it or the scene moved.
        const bool mouse = id == Input::kMouse && !Input::PointerDown(id) && !Input::PointerUp(id);
        TouchItem* hit = mouse ? MouseItemAt(pos) : ItemAt(pos);
        // Only the mouse hovers; fingers go straight to the press handling.
        if (id == Input::kMouse && hit != _hovered.Get()) {
            if (TouchItem* old = _hovered.Get()) {
                old->_hovered = false;
                old->OnHoverOut.Raise();
            }
            _hovered = hit;
            if (hit) {
                hit->_hovered = true;
                hit->OnHoverOver.Raise();
            }
            hit = mouse ? MouseItemAt(pos) : ItemAt(pos);  // a hover handler may have changed the scene
        }
        PointerState& state = _pointers[id];
        // A pointer holds one press at a time, and only going down starts one: sliding onto an
        // item while held does not press it.
        if (Input::PointerDown(id) && hit && !state.pressed) {
            state.pressed = hit;
            hit->_pressed = true;
            hit->_over = true;
            hit->_pointer = id;
            hit->_touchPosition = pos;
            hit->OnPress.Raise();
        }
        // Looked up again instead of using state, since an OnPress handler may have cleared the
        // map and left that reference dangling.
        if (TouchItem* item = _pointers[id].pressed.Get()) {
            item->_over = hit == item;
            item->_touchPosition = pos;
            if (Input::PointerUp(id)) {
                // Released before the events, so a handler asking PressedItem for this pointer
                // gets null.
                _pointers[id].pressed.Reset();
                EndPress(item, true, hit == item);
            }
        }
    }
    // The lookups above create an entry for each pointer; those without a live press are removed
    // here.
    for (auto it = _pointers.begin(); it != _pointers.end();)
        it = it->second.pressed ? std::next(it) : _pointers.erase(it);
    if (Input::MouseScrollDelta() != 0) OnScrollWheel.Raise(Input::MouseScrollDelta());
    OnInput.Raise();
}

void TouchManager::CancelPressesInside(GameObject* root) {
    for (auto& [id, state] : _pointers) {
        TouchItem* item = state.pressed.Get();
        // IsInside counts root itself, so a press on the root object is cancelled as well.
        if (!item || !IsInside(item->GetGameObject(), root)) continue;
        state.pressed.Reset();
        EndPress(item, false, false);
    }
}

TouchItem* TouchManager::PressedItem(int pointer) {
    auto it = _pointers.find(pointer);
    return it == _pointers.end() ? nullptr : it->second.pressed.Get();
}

bool TouchManager::PrimaryTouch(Vector2& screenPoint) {
    for (int id : Input::ActivePointers()) {
        // Any held pointer counts, whether or not it pressed an item.
        if (!Input::PointerHeld(id)) continue;
        const InputPoint p = Input::PointerPosition(id);
        screenPoint = {p.x, p.y};
        return true;
    }
    return false;
}

// Unlike CancelPressesInside this raises no events: the press and hover simply vanish, and a later
// release of the pointer does not reach the item.
void TouchManager::Forget(TouchItem* item) {
    for (auto& [id, state] : _pointers)
        if (state.pressed.Get() == item) state.pressed.Reset();
    if (_hovered.Get() == item) _hovered.Reset();
    item->_pressed = item->_hovered = item->_over = false;
    item->_pointer = -1;
}

void TouchManager::ResetPointers() {
    _pointers.clear();
    _hovered.Reset();
    // Dropping the stored cast makes the next resting mouse look afresh.
    _mouseCast = {};
}

void TouchManager::Reset() {
    ResetPointers();
    OnInput.Clear();
    OnScrollWheel.Clear();
}
