#pragma once
// What the card views ask of the deck screen, which lies above them: the deck screen sets these as it
// wakes; unset, no deck screen has been open yet.
#include <functional>

#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

class KOTRIL_OpenDeckScreen {
public:
    // Whether the open deck screen shows a message box; false when none is open.
    static inline std::function<bool()> IsMessagebox;
    // Hands the open deck screen the destroy button of the card going back to the deck.
    static inline std::function<void(const Ref<GameObject>&)> TakeDestroyButton;

    static bool ShowsMessagebox() { return IsMessagebox && IsMessagebox(); }
    static void GiveDestroyButton(const Ref<GameObject>& button) {
        if (TakeDestroyButton) TakeDestroyButton(button);
    }
};
