/*
 * Asks the logout question over a locked section. OnDisconnect disables the buttons, creates the
 * box and binds both of its answers to one handler, which removes the box and enables the buttons
 * again.
 */
#include "hall/form_more.h"

#include "core/form_message_box_facebook.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/toolkit/touch_item.h"

void KOTRIL_FormMore::Enable() {
    SetButtons(true);
}

void KOTRIL_FormMore::Disable() {
    SetButtons(false);
}

void KOTRIL_FormMore::SetButtons(bool on) {
    for (GameObject* child : GetGameObject()->Children())
        if (auto* item = child->GetComponent<TouchItem>()) item->SetEnabled(on);
}

void KOTRIL_FormMore::OnDisconnect() {
    // Locking comes before the box is made, since the box becomes a child of this object and
    // SetButtons walks the children.
    Disable();
    GameObject* g = Instantiate(_messageBoxFacebookLogout, GetGameObject());
    auto* box = g ? g->GetComponent<KOTRIL_FormMessageBoxFacebookLogout>() : nullptr;
    if (!box) {
        Log::Error("settings: no social-network logout question");
        // Without a box no answer would ever come, so the buttons are given back here.
        Enable();
        return;
    }
    _messageBox = Ref<KOTRIL_FormMessageBoxFacebookLogout>(box);
    box->OnOK.Add(this, &KOTRIL_FormMore::HandleQuestion_OnAnswer);
    box->OnNO.Add(this, &KOTRIL_FormMore::HandleQuestion_OnAnswer);
    g->SetActive(true);
}

void KOTRIL_FormMore::HandleQuestion_OnAnswer() {
    if (KOTRIL_FormMessageBoxFacebookLogout* box = _messageBox.Get()) {
        box->OnOK.Remove(this, &KOTRIL_FormMore::HandleQuestion_OnAnswer);
        box->OnNO.Remove(this, &KOTRIL_FormMore::HandleQuestion_OnAnswer);
        Object::Destroy(box->GetGameObject());
    }
    _messageBox = {};
    Enable();
}
