/*
 * Collects pointer, key, wheel and text events and turns them into one state per frame.
 * FeedSdlEvent translates SDL events and the Queue methods store them; BeginFrame then moves what
 * was stored into the members that the getters read. Its order matters: the last frame's edges are
 * cleared, the queue is applied, and the touch list is built last from the finished pointers.
 * Physical keys also go to KeyState, whose own step BeginFrame runs.
 */
#include "platform/input/input.h"

#include "platform/input/key_state.h"

#include <algorithm>

namespace {

// The Android back key counts as Escape, so BackKeyDown answers to both. Keys not named here share
// the single kOther entry and cannot be told apart; KeyState keeps their exact codes.
KeyCode FromSdl(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::kEscape;
        case SDLK_BACKSPACE:
            return KeyCode::kBackspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::kReturn;
        case SDLK_LSHIFT:
            return KeyCode::kLeftShift;
        case SDLK_RSHIFT:
            return KeyCode::kRightShift;
        case SDLK_SPACE:
            return KeyCode::kSpace;
        default:
            return KeyCode::kOther;
    }
}

}  // namespace

void Input::QueuePointer(int pointer, PointerAction action, InputPoint at) {
    _queue.push_back(Queued{false, pointer, action, at, KeyCode::kOther, false});
}

void Input::QueueKey(KeyCode key, bool down) {
    _queue.push_back(Queued{true, 0, PointerAction::kMove, {}, key, down});
}

void Input::QueueWheel(float delta) {
    // Adds up until the next step: events of 1 and 0.5 in one frame read as 1.5.
    _queuedWheel += delta;
}

bool Input::FeedSdlEvent(const SDL_Event& e, int windowHeight) {
    const auto flip = [windowHeight](float x, float y) {
        // SDL counts y from the top, Input from the bottom: in a window 720 high, y 100 becomes
        // 620.
        return InputPoint{x, static_cast<float>(windowHeight) - y};
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; the mouse copies SDL makes of them would count twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            QueuePointer(kMouse, e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::kDown : PointerAction::kUp,
                         flip(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            QueuePointer(kMouse, PointerAction::kMove,
                         flip(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEWHEEL:
            QueueWheel(e.wheel.preciseY);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            int w = 0, h = windowHeight;
            if (SDL_Window* window = SDL_GetMouseFocus()) SDL_GetWindowSize(window, &w, &h);
            // SDL gives finger positions as fractions of the window, so x 0.25 at a width of 1280
            // is pixel 320.
            const InputPoint at =
                flip(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
            // The added 1 keeps finger 0 apart from the mouse's id 0, and the remainder keeps
            // large ids within an int: finger 1003 becomes pointer 4.
            const int id = 1 + static_cast<int>(e.tfinger.fingerId % 1000);
            QueuePointer(id,
                         e.type == SDL_FINGERDOWN ? PointerAction::kDown
                         : e.type == SDL_FINGERUP ? PointerAction::kUp
                                                  : PointerAction::kMove,
                         at);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is reported as handled but queues nothing, so a held key gives a single
            // press.
            if (e.key.repeat) return true;
            KeyState::Queue(static_cast<int>(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            QueueKey(FromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            return true;
        case SDL_TEXTINPUT:
            QueueText(e.text.text);
            return true;
        case SDL_QUIT:
            QueueQuit();
            return true;
        default:
            return false;
    }
}

void Input::BeginFrame() {
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        Pointer& p = it->second;
        p.down = p.up = p.moved = false;
        // The base for this frame's delta: several moves in one step count as one, from here to
        // the last position.
        p.previous = p.position;
        // Fingers that lifted last frame are gone; the mouse stays.
        if (it->first != kMouse && !p.pressed) {
            it = _pointers.erase(it);
            continue;
        }
        ++it;
    }
    // Creates the mouse entry when there is none yet, as after Reset, so that ActivePointers lists
    // it before its first event.
    _pointers[kMouse];
    for (auto& [k, key] : _keys) key.down = key.up = false;
    _wheel = _queuedWheel;
    _queuedWheel = 0;
    _text = std::move(_queuedText);
    // A moved-from string has unspecified content, so it is emptied explicitly.
    _queuedText.clear();
    KeyState::BeginFrame();

    auto queue = std::move(_queue);
    _queue.clear();
    for (const Queued& q : queue) {
        if (q.isKey) {
            Key& key = _keys[q.key];
            // Edges are set on a change of state, so a second press of a held key adds none. A
            // press and release within one step set both edges and leave held false, so a short
            // tap is still seen.
            if (q.keyDown && !key.held) key.down = true;
            if (!q.keyDown && key.held) key.up = true;
            key.held = q.keyDown;
            continue;
        }
        Pointer& p = _pointers[q.pointer];
        p.position = q.at;
        if (q.action == PointerAction::kDown && !p.pressed) {
            p.pressed = true;
            p.down = true;
            // A new pointer has its previous position at 0,0; without this its first delta would
            // span the whole way from the corner.
            p.previous = q.at;
        } else if (q.action == PointerAction::kUp && p.pressed) {
            p.pressed = false;
            p.up = true;
        } else if (q.action == PointerAction::kMove) {
            p.moved = true;
        }
    }
    RebuildTouches();
}

void Input::RebuildTouches() {
    _touches.clear();
    for (auto& [id, p] : _pointers) {
        // A lifted finger has pressed false but up true, which keeps it listed for the frame in
        // which it ended.
        if (id == kMouse || !(p.pressed || p.up)) continue;
        TouchState t;
        // Undoes the shift made for pointer ids: pointer 4 is finger 3.
        t.fingerId = id - 1;
        t.position = p.position;
        t.deltaPosition = {p.position.x - p.previous.x, p.position.y - p.previous.y};
        // Down is tested before up, so a finger that lands and lifts within one step reads as
        // kBegan.
        t.phase = p.down                                               ? TouchPhase::kBegan
                  : p.up                                               ? TouchPhase::kEnded
                  : (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::kMoved
                                                                       : TouchPhase::kStationary;
        _touches.push_back(t);
    }
}

void Input::Reset() {
    KeyState::Reset();
    _queue.clear();
    _pointers.clear();
    _keys.clear();
    _touches.clear();
    _wheel = _queuedWheel = 0;
    _text.clear();
    _queuedText.clear();
    _multiTouch = true;
    _quitRequested = false;
}

TouchState Input::GetTouch(int index) {
    // The default TouchState has phase kBegan, so callers should check TouchCount instead of
    // judging by the result.
    if (index < 0 || index >= TouchCount()) return {};
    return _touches[static_cast<std::size_t>(index)];
}

bool Input::PointerHeld(int pointer) {
    // Looks up with find, as indexing the map would add an entry for an unknown pointer.
    auto it = _pointers.find(pointer);
    return it != _pointers.end() && it->second.pressed;
}

bool Input::PointerDown(int pointer) {
    auto it = _pointers.find(pointer);
    return it != _pointers.end() && it->second.down;
}

bool Input::PointerUp(int pointer) {
    auto it = _pointers.find(pointer);
    return it != _pointers.end() && it->second.up;
}

InputPoint Input::PointerPosition(int pointer) {
    auto it = _pointers.find(pointer);
    return it == _pointers.end() ? InputPoint{} : it->second.position;
}

std::vector<int> Input::ActivePointers() {
    std::vector<int> ids;
    for (auto& [id, p] : _pointers)
        if (p.pressed || p.up || p.moved || id == kMouse) ids.push_back(id);
    return ids;
}
