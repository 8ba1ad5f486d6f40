/*
 * Waits a second, opens the on-screen keyboard and, after another second, checks it once a frame
 * until it is done, testing after the waits that the component still exists.
 */
#include "accounts/test_key_board.h"

Routine TestKeyBoard::Run(Ref<TestKeyBoard> self) {
    co_await WaitForSeconds(1);
    if (!self) co_return;
    self->_keyboard = Ref<KOTRIL_VirtualKeyboard>(KOTRIL_VirtualKeyboard::Open());
    co_await WaitForSeconds(1);
    while (self) {
        co_await EndOfFrame();
        if (!self) co_return;
        KOTRIL_VirtualKeyboard* keyboard = self->_keyboard.Get();
        if (keyboard && !keyboard->done()) continue;
        if (keyboard) keyboard->active(false);
        co_return;
    }
}
