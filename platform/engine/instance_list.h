#pragma once
// Every live instance of a class, kept by a member that joins on construction and leaves on destruction,
// so finding them all walks no tree. The order is not kept: callers sort what they need.
#include <cstddef>
#include <vector>

template <class T>
class InstanceList {
public:
    explicit InstanceList(T* self) : _slot(Objects().size()) {
        Objects().push_back(self);
        Slots().push_back(&_slot);
    }
    ~InstanceList() {
        // The last entry takes the leaving one's slot: leaving costs the same however many there are.
        auto& objects = Objects();
        auto& slots = Slots();
        objects[_slot] = objects.back();
        slots[_slot] = slots.back();
        *slots[_slot] = _slot;
        objects.pop_back();
        slots.pop_back();
    }
    InstanceList(const InstanceList&) = delete;
    InstanceList& operator=(const InstanceList&) = delete;

    static const std::vector<T*>& All() { return Objects(); }

private:
    // Never freed: instances still alive at exit must not meet a destroyed list.
    static std::vector<T*>& Objects() {
        static auto* objects = new std::vector<T*>;
        return *objects;
    }
    static std::vector<std::size_t*>& Slots() {
        static auto* slots = new std::vector<std::size_t*>;
        return *slots;
    }

    std::size_t _slot;
};
