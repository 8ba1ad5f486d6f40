#pragma once
// The second question of the yes/no boxes that ask again before they report yes: a general box with the
// "are you sure" texts, wired to its owner's handlers, and its closing.
#include "core/form_message_box.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_FormConfirmation {
public:
    // Null when the template makes no general box.
    template <class Owner>
    static KOTRIL_FormMessageBox* Open(const Template& box, Owner* owner, void (Owner::*ok)(),
                                       void (Owner::*no)()) {
        KOTRIL_FormMessageBox* form = Show(box);
        if (!form) return nullptr;
        form->OnOK.Add(owner, ok);
        form->OnNO.Add(owner, no);
        return form;
    }

    template <class Owner>
    static void Close(Ref<KOTRIL_FormMessageBox>& form, Owner* owner, void (Owner::*ok)(),
                      void (Owner::*no)()) {
        if (!form) return;
        form->OnOK.Remove(owner, ok);
        form->OnNO.Remove(owner, no);
        Object::Destroy(form->GetGameObject());
        form.Reset();
    }

private:
    static KOTRIL_FormMessageBox* Show(const Template& box);
};
