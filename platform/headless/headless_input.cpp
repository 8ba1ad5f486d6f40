/*
 * Keeps one process-wide queue of injected input. Each injecting method builds an entry and goes
 * through Push, and Drain hands the entries over in the order they arrived. There is no locking,
 * so pushing and draining belong on one thread.
 */
#include "platform/headless/headless_input.h"

namespace {
std::deque<InjectedInput>& Q() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static std::deque<InjectedInput> q;
    return q;
}
}  // namespace

void HeadlessInput::Press(Vector2 point, int finger) {
    Push({InjectedInput::Kind::kPress, finger, point, {}});
}
void HeadlessInput::Release(Vector2 point, int finger) {
    Push({InjectedInput::Kind::kRelease, finger, point, {}});
}
void HeadlessInput::Move(Vector2 point, int finger) {
    Push({InjectedInput::Kind::kMove, finger, point, {}});
}
void HeadlessInput::PressOn(GameObject* target, int finger) {
    // The point stays at its default here; the target says where to press. Presses by point leave
    // the target empty instead.
    Push({InjectedInput::Kind::kPress, finger, {}, Ref<GameObject>(target)});
}
void HeadlessInput::ReleaseOn(GameObject* target, int finger) {
    Push({InjectedInput::Kind::kRelease, finger, {}, Ref<GameObject>(target)});
}
void HeadlessInput::Back() {
    Push({InjectedInput::Kind::kBack, 0, {}, {}});
}
void HeadlessInput::Push(InjectedInput input) {
    Q().push_back(std::move(input));
}

std::vector<InjectedInput> HeadlessInput::Drain() {
    std::vector<InjectedInput> out(std::make_move_iterator(Q().begin()), std::make_move_iterator(Q().end()));
    // Moving the elements out leaves their husks in the deque, so without this they would be
    // delivered again.
    Q().clear();
    return out;
}
bool HeadlessInput::Empty() {
    return Q().empty();
}
void HeadlessInput::Clear() {
    Q().clear();
}
