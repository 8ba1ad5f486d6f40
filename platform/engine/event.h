#pragma once
// Event<Args...>: an ordered list of handlers.
//  - handlers run in subscription order; subscribing the same owner+method twice runs it twice;
//  - Remove takes out the last equal entry (and does nothing when there is none);
//  - a raise walks the list as it stood when the raise began, but never calls an owner that has been
//    destroyed meanwhile (owners deriving from Object are checked, others are trusted);
//  - raising with no handlers does nothing.
// Class-level events are declared as ClassEvent so that tests can clear them all with ResetAll().
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/object.h"

namespace event_detail {
// What identifies a handler: its owner and its method (or its free function).
struct Key {
    const void* owner = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    bool operator==(const Key&) const = default;
};
template <class M>
Key MakeKey(const void* owner, M method) {
    static_assert(sizeof(M) <= sizeof(Key::method), "unsupported member pointer");
    Key k;
    k.owner = owner;
    std::memcpy(k.method.data(), &method, sizeof(M));
    return k;
}
}  // namespace event_detail

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _list(std::make_shared<List>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    virtual ~Event() = default;

    // A method taking the arguments by value or by const reference.
    template <class C, class D, class... P>
    requires std::is_base_of_v<D, C> && std::is_invocable_v<void (D::*)(P...), C*, Args...>
    void Add(C* owner, void (D::*method)(P...)) {
        Insert(Entry{event_detail::MakeKey(owner, method), LifeOf(owner),
                     [owner, method](Args... a) { (owner->*method)(a...); }});
    }
    template <class C, class D, class... P>
    requires std::is_base_of_v<D, C> && std::is_invocable_v<void (D::*)(P...), C*, Args...>
    void Remove(C* owner, void (D::*method)(P...)) { Erase(event_detail::MakeKey(owner, method)); }
    void Add(void (*function)(Args...)) {
        Insert(Entry{event_detail::MakeKey(nullptr, function), nullptr, function});
    }
    void Remove(void (*function)(Args...)) { Erase(event_detail::MakeKey(nullptr, function)); }
    // A handler identified by its owner and a key of the caller's choice (for lambdas).
    void Add(const Object* owner, const void* key, Handler fn) {
        Insert(Entry{event_detail::MakeKey(owner, key), owner ? owner->Life() : nullptr, std::move(fn)});
    }
    void Remove(const Object* owner, const void* key) { Erase(event_detail::MakeKey(owner, key)); }

    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot = _list;  // later changes make a new list
        for (const Entry& e : *snapshot) {
            if (e.life && !e.life->alive) continue;
            e.fn(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    std::size_t Count() const { return _list->size(); }
    // Handlers of one owner whose owner is still alive (leak checks in tests).
    std::size_t CountOwnedBy(const void* owner) const {
        std::size_t n = 0;
        for (const Entry& e : *_list) n += e.key.owner == owner && (!e.life || e.life->alive);
        return n;
    }
    // Whether this owner's method is among the live handlers (what a button forwards to, in checks).
    template <class C, class D, class... P>
    bool Has(const C* owner, void (D::*method)(P...)) const {
        const event_detail::Key key = event_detail::MakeKey(owner, method);
        for (const Entry& e : *_list)
            if (e.key == key && (!e.life || e.life->alive)) return true;
        return false;
    }
    // Whether a raise now would call anyone.
    bool Listened() const {
        for (const Entry& e : *_list)
            if (!e.life || e.life->alive) return true;
        return false;
    }
    bool Empty() const { return _list->empty(); }
    void Clear() { _list = std::make_shared<List>(); }

private:
    struct Entry {
        event_detail::Key key;
        std::shared_ptr<ObjectLife> life;
        Handler fn;
    };
    using List = std::vector<Entry>;

    template <class C>
    static std::shared_ptr<ObjectLife> LifeOf(C* owner) {
        if constexpr (std::is_base_of_v<Object, C>)
            return owner ? static_cast<const Object*>(owner)->Life() : nullptr;
        else
            return nullptr;
    }
    // Copy, drop entries whose owner is gone (a new object may reuse the address), then edit.
    std::shared_ptr<List> LiveCopy() const {
        auto copy = std::make_shared<List>();
        copy->reserve(_list->size() + 1);
        for (const Entry& e : *_list)
            if (!e.life || e.life->alive) copy->push_back(e);
        return copy;
    }
    void Insert(Entry e) {
        auto copy = LiveCopy();
        copy->push_back(std::move(e));
        _list = std::move(copy);
    }
    void Erase(const event_detail::Key& key) {
        auto copy = LiveCopy();
        for (auto it = copy->rbegin(); it != copy->rend(); ++it) {
            if (it->key == key) {
                copy->erase(std::next(it).base());
                break;
            }
        }
        _list = std::move(copy);
    }

    std::shared_ptr<const List> _list;
};

// Registry of class-level events so that tests start from empty lists.
class ClassEvents {
public:
    static void ResetAll();
    static void Register(void* event, void (*clear)(void*));
    static void Unregister(void* event);
};

template <class... Args>
class ClassEvent : public Event<Args...> {
public:
    ClassEvent() {
        ClassEvents::Register(this, [](void* e) { static_cast<ClassEvent*>(e)->Clear(); });
    }
    ~ClassEvent() override { ClassEvents::Unregister(this); }
};

// Callbacks without arguments set up with the scene and fired by code. A callback tied to a target
// object is skipped once that object is destroyed.
class CallbackList {
public:
    void AddListener(std::function<void()> fn, const Object* target = nullptr) {
        _entries.push_back({target ? target->Life() : nullptr, std::move(fn)});
    }
    void RemoveAllListeners() { _entries.clear(); }
    std::size_t Count() const { return _entries.size(); }
    void Invoke() const {
        auto snapshot = _entries;
        for (const auto& e : snapshot)
            if (!e.life || e.life->alive) e.fn();
    }

private:
    struct Entry {
        std::shared_ptr<ObjectLife> life;
        std::function<void()> fn;
    };
    std::vector<Entry> _entries;
};
