/*
 * Looks for the message box only when called; false always goes through.
 */
#include "hall/scroll.h"

#include "platform/engine/game_object.h"

void KOTRIL_Scroll::Enabled(bool value) {
    SetEnabled(value && !GameObject::FindWithTag("MessageBox"));
}
