/*
 * Keeps held and just-pressed state for physical keys by SDL key code. Queue stores the changes
 * and BeginFrame applies them in order, once per frame.
 */
#include "platform/input/key_state.h"

#include <SDL.h>

const int KeyState::kLeftShift = SDLK_LSHIFT;
const int KeyState::kRightShift = SDLK_RSHIFT;

void KeyState::Queue(int code, bool down, bool deferred) {
    _queue.push_back(Queued{code, down, deferred});
}

void KeyState::BeginFrame() {
    for (auto& [code, key] : _keys) key.down = false;
    std::vector<Queued> later;
    for (Queued& q : _queue) {
        if (q.deferred) {
            // Waits for the next frame's step.
            q.deferred = false;
            later.push_back(q);
            continue;
        }
        Key& key = _keys[q.code];
        // A repeated press of a held key sets no new edge.
        if (q.down && !key.held) key.down = true;
        key.held = q.down;
    }
    _queue = std::move(later);
}

void KeyState::Reset() {
    _keys.clear();
    _queue.clear();
}

bool KeyState::GetKeyDown(int code) {
    auto it = _keys.find(code);
    return it != _keys.end() && it->second.down;
}

bool KeyState::GetKey(int code) {
    auto it = _keys.find(code);
    return it != _keys.end() && it->second.held;
}
