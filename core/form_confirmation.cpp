/*
 * Instantiates the template, activates the object and puts the caption and question on its message
 * box, ready for Open to attach the owner's handlers.
 */
#include "core/form_confirmation.h"

#include "foundation/texts.h"
#include "platform/engine/game_object.h"

KOTRIL_FormMessageBox* KOTRIL_FormConfirmation::Show(const Template& box) {
    GameObject* object = Instantiate(box);
    if (!object) return nullptr;
    object->SetActive(true);
    auto* form = object->GetComponent<KOTRIL_FormMessageBox>();
    if (!form) return nullptr;
    form->setCaption(Util_Texts::getText(20));
    form->setText(Util_Texts::getText(19));
    return form;
}
