/*
 * Keeps an address and a clear function for each registered event, so ResetAll can empty them
 * without knowing their types.
 */
#include "platform/engine/event.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Built on first use, so static events can register during start-up.
std::vector<std::pair<void*, void (*)(void*)>>& Registry() {
    static std::vector<std::pair<void*, void (*)(void*)>> r;
    return r;
}
}  // namespace

void ClassEvents::ResetAll() {
    for (auto& [event, clear] : Registry()) clear(event);
}
void ClassEvents::Register(void* event, void (*clear)(void*)) {
    Registry().emplace_back(event, clear);
}
void ClassEvents::Unregister(void* event) {
    std::erase_if(Registry(), [event](const auto& p) { return p.first == event; });
}
