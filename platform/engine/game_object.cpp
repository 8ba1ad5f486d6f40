/*
 * Implements the scene tree. A parent, or the root list, owns its objects through unique_ptr, and
 * an object owns its components the same way, so moving an object means handing over ownership.
 * Additions and moves bump a shape counter, which makes TreePlace renumber the tree on its next
 * call. Activity flows down through RefreshActive, which caches the result in each object and runs
 * callbacks on the way. Callbacks may change the tree, so the loops around them go by index or
 * over a copied child list. Destroyed objects can still sit in the lists, so searches test
 * IsAlive.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {
// Cuts the first name off path: "a/b/c" returns "a" and leaves "b/c", while "c" returns "c" and
// leaves path empty, which FindAmong takes as the last step.
std::string_view NextSegment(std::string_view& path) {
    auto slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    return seg;
}

// Backtracks over equal names: for "A/B" with two siblings called A, the second is tried when the
// first has no B. Without includeInactive, an inactive object also hides everything below it.
GameObject* FindAmong(const std::vector<GameObject*>& candidates, std::string_view path,
                      bool includeInactive) {
    if (path.empty()) return nullptr;
    std::string_view seg = NextSegment(path);
    for (GameObject* c : candidates) {
        if (!c->IsAlive() || c->Name() != seg || (!includeInactive && !c->ActiveInHierarchy())) continue;
        if (path.empty()) return c;
        if (GameObject* found = FindAmong(c->Children(), path, includeInactive)) return found;
    }
    return nullptr;
}
}  // namespace

GameObject::GameObject(std::string name) : _name(std::move(name)) {}
GameObject::~GameObject() {
    // Children and components go with the object; clear their update slots.
    for (auto& c : _components)
        if (c->_index < WorldAccess::updateList.size() && WorldAccess::updateList[c->_index] == c.get()) {
            // The slot is nulled, not erased, because every other component's _index is a position
            // in this same list. The flag records that gaps exist.
            WorldAccess::updateList[c->_index] = nullptr;
            WorldAccess::updateListHoles = true;
        }
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    if (parent && !parent->IsAlive()) {
        Log::Warning("GameObject '" + name + "' made under a destroyed parent; it becomes a root");
        parent = nullptr;
    }
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* g = owned.get();
    g->_parent = parent;
    // A new object has _activeSelf set, so its state in the tree is simply the parent's.
    g->_activeInHierarchy = parent ? parent->_activeInHierarchy : true;
    if (parent)
        parent->_children.push_back(std::move(owned));
    else
        WorldAccess::roots.push_back(std::move(owned));
    ShapeChanged();
    return g;
}

std::string GameObject::Path() const {
    std::string p = _name;
    for (const GameObject* o = _parent; o; o = o->_parent) p = o->_name + "/" + p;
    return p;
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

GameObject* GameObject::GetChild(std::size_t index) const {
    return index < _children.size() ? _children[index].get() : nullptr;
}

std::vector<GameObject*> GameObject::Children() const {
    std::vector<GameObject*> out;
    out.reserve(_children.size());
    for (const auto& c : _children) out.push_back(c.get());
    return out;
}

std::size_t GameObject::SiblingIndex() const {
    const auto& list = _parent ? _parent->_children : WorldAccess::roots;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

// The index counts places after the object is taken out. With A, B, C, moving A to 1 gives B, A,
// C; moving it to 9 is cut to 2 and gives B, C, A.
void GameObject::SetSiblingIndex(std::size_t index) {
    auto& list = _parent ? _parent->_children : WorldAccess::roots;
    std::size_t from = SiblingIndex();
    auto owned = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
    ShapeChanged();
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent || !IsAlive()) return;
    if (parent && Holds(parent)) {
        Log::Error("SetParent: '" + Path() + "' cannot go under its own child");
        return;
    }
    if (parent && !parent->IsAlive()) return;
    // World values must be read before the parent changes, because afterwards they would be worked
    // out from the new one.
    Vector3 pos = transform.Position();
    Vector3 scale = transform.LossyScale();
    float rot = transform.Rotation();
    auto& from = _parent ? _parent->_children : WorldAccess::roots;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    // Ownership is taken out first; erasing a filled entry would delete this very object.
    auto owned = std::move(*it);
    from.erase(it);
    auto& to = parent ? parent->_children : WorldAccess::roots;
    to.push_back(std::move(owned));
    _parent = parent;
    ShapeChanged();
    transform.MarkDirty();
    // Only roots can be kept through scene loads, and a move to the root list clears the mark too.
    // Passing the current parent returns early above and leaves it set.
    _kept = false;
    if (worldPositionStays) {
        transform.SetPosition(pos);
        transform.SetRotation(rot);
        Vector3 ps = parent ? parent->transform.LossyScale() : Vector3::One();
        // Local scale is world scale divided by the parent's: 2 under a parent of 4 becomes 0.5.
        // An axis where the parent's scale is 0 gets 0 instead of a division by zero.
        transform.SetLocalScale(
            {ps.x != 0 ? scale.x / ps.x : 0, ps.y != 0 ? scale.y / ps.y : 0, ps.z != 0 ? scale.z / ps.z : 0});
    }
    // Comes last, so that callbacks see the object in its final place.
    RefreshActive(parent ? parent->_activeInHierarchy : true);
}

bool GameObject::Holds(const GameObject* other) const {
    // Up from `other` and down through this object's own tree by turns, so the cost is the shorter walk:
    // a row hung under the last of a long list has few children of its own.
    static std::vector<const GameObject*> below;
    // The buffer is static to keep its capacity between calls; assign drops what an early return
    // left behind.
    below.assign(1, this);
    for (const GameObject* up = other;;) {
        if (!up) return false;
        if (up == this) return true;
        up = up->_parent;
        // The whole subtree has been walked without meeting other, so the climb need not go on.
        if (below.empty()) return false;
        const GameObject* g = below.back();
        below.pop_back();
        if (g == other) return true;
        for (const auto& child : g->_children) below.push_back(child.get());
    }
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    if (!IsAlive()) return;
    // Under an inactive parent this changes nothing further: the new _activeSelf takes effect when
    // the parent becomes active.
    RefreshActive(_parent ? _parent->_activeInHierarchy : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && _activeSelf;
    // Stops the walk at a child that is switched off itself, so its subtree gets no second round
    // of callbacks.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    NoteChange();
    if (!now) ++_activeEpoch;
    // Callbacks may add components or children: walk by index.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        // Components still waiting for the end of a build are passed over, as their fields may not
        // be set yet.
        if (!c->IsAlive() || c->_awaitingBuild) continue;
        if (now) {
            // A component attached while its object was inactive may reach its first Wake here.
            if (!c->_awoken)
                WorldAccess::Wake(c);
            else if (c->_enabled)
                WorldAccess::EnableCallbacks(c);
        } else {
            WorldAccess::DisableCallbacks(c);
        }
        if (_activeInHierarchy != now) return;  // a callback flipped us again; that call finished the job
    }
    for (std::size_t i = 0; i < _children.size(); ++i) {
        GameObject* child = _children[i].get();
        // Passes the current state, not now: if a child's callback flips this object, the
        // remaining children are not pushed back to the outdated state.
        if (child->IsAlive()) child->RefreshActive(_activeInHierarchy);
    }
}

GameObject* GameObject::Find(std::string_view path) const {
    return FindAmong(Children(), path, true);
}

// The component is linked to its object and both lists before Wake, so its callbacks can already
// find it. The raw pointer stays valid because growing the vector moves only the unique_ptr.
Component* GameObject::AttachComponent(std::unique_ptr<Component> owned) {
    Component* c = owned.get();
    c->_gameObject = this;
    c->_index = WorldAccess::updateList.size();
    WorldAccess::updateList.push_back(c);
    _components.push_back(std::move(owned));
    ShapeChanged();
    if (!IsAlive()) {
        // On a destroyed object the component is still owned and returned, but dead and never
        // woken, so callers get a non-null pointer.
        c->MarkDead();
        return c;
    }
    if (WorldAccess::buildDepth > 0) {
        c->_awaitingBuild = true;
        // Held as a Ref because the component may be destroyed before the build ends.
        WorldAccess::buildList.push_back(Ref<Component>(c));
        return c;
    }
    WorldAccess::Wake(c);
    return c;
}

bool GameObject::SendMessage(std::string_view name, const std::any& arg) {
    bool any = false;
    // Goes by index because a receiver may add components, and does not stop at the first
    // receiver, so all live ones get the message.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->IsAlive() && c->ReceiveMessage(name, arg)) any = true;
    }
    return any;
}

// Only children are tested for activity; the object it is called on gets the message even when
// inactive.
bool GameObject::BroadcastMessage(std::string_view name, const std::any& arg) {
    bool any = SendMessage(name, arg);
    for (GameObject* child : Children())
        if (child->IsAlive() && child->ActiveInHierarchy() && child->BroadcastMessage(name, arg)) any = true;
    return any;
}

std::vector<GameObject*> GameObject::Roots() {
    std::vector<GameObject*> out;
    out.reserve(WorldAccess::roots.size());
    for (const auto& r : WorldAccess::roots)
        if (r->IsAlive()) out.push_back(r.get());
    return out;
}

// Numbers an object's components before its children's: a root with two components and a child
// with one gives 0, 1 and then 2.
void GameObject::Number(GameObject* g, std::uint64_t& next) {
    for (auto& c : g->_components) c->_treePlace = next++;
    for (auto& child : g->_children) Number(child.get(), next);
}

// The counters start at 1 and 0, so the first call always numbers.
std::uint64_t GameObject::TreePlace(const Component* c) {
    // Removals keep the order of what stays, so only additions and moves renumber.
    if (_numberedShape != _shape) {
        std::uint64_t next = 0;
        for (auto& r : WorldAccess::roots) Number(r.get(), next);
        _numberedShape = _shape;
    }
    return c->_treePlace;
}

GameObject* GameObject::FindByPath(std::string_view path) {
    return FindAmong(Roots(), path, false);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* r : Roots()) {
        r->Visit([&](GameObject* g) {
            // Skipping the children loses nothing, since nothing below an inactive object is
            // active.
            if (!g->ActiveInHierarchy()) return false;
            if (g->CompareTag(tag)) out.push_back(g);
            return true;
        });
    }
    return out;
}

// The child list is copied after fn has run, so children that fn adds to this object are visited
// too.
void GameObject::Visit(const std::function<bool(GameObject*)>& fn) {
    if (!IsAlive() || !fn(this)) return;
    for (GameObject* child : Children()) child->Visit(fn);
}
