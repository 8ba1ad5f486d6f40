/*
 * Steps the label through six half-second states in one endless routine. Tick is static and holds
 * the component through a Ref that it tests after each wait, so the routine ends by itself once
 * the label is destroyed.
 */
#include "core/attendere.h"

#include "foundation/texts.h"
#include "platform/toolkit/text_mesh.h"

void KOTRIL_Attendere::Start() {
    Message = Util_Texts::getText(20000);
    StartRoutine(Tick(Ref<KOTRIL_Attendere>(this)));
}

Routine KOTRIL_Attendere::Tick(Ref<KOTRIL_Attendere> self) {
    while (self) {
        co_await WaitForSeconds(0.5f);
        if (!self) co_return;
        std::string shown;
        bool change = true;
        switch (self->_index) {
            case 0:
                shown = self->Message;
                break;
            case 1:
                shown = self->Message + ".";
                break;
            case 2:
                shown = self->Message + "..";
                break;
            case 3:
                shown = self->Message + "...";
                break;
            case 4:
                // Leaves the three dots up for a second half-second. Step 5 and the following step
                // 0 both show the bare text, so that lasts 1 s too.
                change = false;
                break;
            default:
                shown = Util_Texts::getText(20000);
                break;
        }
        self->_index = self->_index >= 5 ? 0 : self->_index + 1;
        if (change && self->_text) self->_text->SetText(shown);
    }
}
