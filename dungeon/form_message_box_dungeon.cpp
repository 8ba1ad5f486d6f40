/*
 * Orders, fills and closes the dungeon's two message boxes, both built on the small helpers below.
 * The helpers for parts skip one that is not set, so the same methods serve a layout without an
 * avatar or a button. OK and NO go through Answer with one shared flag per box, so only the first
 * of them counts and the box is destroyed after its event. ERASE only raises its event.
 */
#include "dungeon/form_message_box_dungeon.h"

#include "platform/engine/game_object.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

template <class T>
void Order(const Ref<T>& part, int order) {
    if (part) part->sortingOrder = order;
}

void SetText(const Ref<TextMesh>& mesh, const std::string& text) {
    if (mesh) mesh->SetText(text);
}

void Hide(const Ref<Sprite>& part) {
    if (part) part->GetGameObject()->SetActive(false);
}

void HideBackground(GameObject* box) {
    if (GameObject* background = box->Find("Background")) background->SetActive(false);
}

// One answer per box (the box is gone only at the end of the frame); the event, then the box destroyed.
void Answer(Component* box, bool& pressed, const Event<>& event) {
    if (pressed) return;
    // Set before the event, so that a handler which presses again gets no second answer. The
    // object is also fetched beforehand, so nothing is read from the box once the handlers have
    // run.
    pressed = true;
    GameObject* object = box->GetGameObject();
    event.Raise();
    Object::Destroy(object);
}

}  // namespace

// Spreads the parts over five layers: with p = 10 the skin is at 10, the caption at 11, text and
// buttons at 12, the button's label at 13 and the avatar at 14. A box that must lie wholly above
// this one needs at least p + 5.
void KOTRIL_FormMessageBoxDungeon::Priority(int p) {
    Order(_skin, p);
    Order(_caption, p + 1);
    Order(_text, p + 2);
    Order(_buttonYES, p + 2);
    Order(_buttonNO, p + 2);
    Order(_buttonText, p + 3);
    Order(_avatar, p + 4);
}

void KOTRIL_FormMessageBoxDungeon::hideNO() {
    Hide(_buttonNO);
    if (!_buttonYES) return;
    Transform& yes = _buttonYES->GetGameObject()->transform;
    if (GameObject* parent = _buttonYES->GetGameObject()->Parent())
        parent->transform.SetLocalPosition({0, yes.LocalPosition().y, yes.LocalPosition().z});
}

void KOTRIL_FormMessageBoxDungeon::setCaption(const std::string& text) {
    SetText(_caption, text);
}
void KOTRIL_FormMessageBoxDungeon::setText(const std::string& text) {
    SetText(_text, text);
}
void KOTRIL_FormMessageBoxDungeon::setTextButtonYes(const std::string& text) {
    SetText(_buttonText, text);
}
void KOTRIL_FormMessageBoxDungeon::OK() {
    Answer(this, _pressed, OnOK);
}
void KOTRIL_FormMessageBoxDungeon::NO() {
    Answer(this, _pressed, OnNO);
}
void KOTRIL_FormMessageBoxDungeon::DisableBackground() {
    HideBackground(GetGameObject());
}
void KOTRIL_FormMessageBoxDungeon::DisableAvatar() {
    Hide(_avatar);
}

void KOTRIL_FormMessageBoxDungeonEraseMission::ChangeAvatar(const std::string& frame) {
    if (_avatar) _avatar->SetSprite(frame);
}

void KOTRIL_FormMessageBoxDungeonEraseMission::Priority(int p) {
    Order(_skin, p);
    Order(_caption, p + 1);
    Order(_text, p + 2);
    Order(_button, p + 2);
    Order(_buttonText, p + 3);
    Order(_avatar, p + 4);
}

void KOTRIL_FormMessageBoxDungeonEraseMission::setCaption(const std::string& text) {
    SetText(_caption, text);
}
void KOTRIL_FormMessageBoxDungeonEraseMission::setText(const std::string& text) {
    SetText(_text, text);
}
void KOTRIL_FormMessageBoxDungeonEraseMission::SetTextButton(const std::string& text) {
    SetText(_buttonText, text);
}

// _buttonEsci takes the place of both answer buttons; the label mesh is not touched here.
void KOTRIL_FormMessageBoxDungeonEraseMission::DisableOK() {
    Hide(_button);
    Hide(_buttonNo);
    if (_buttonEsci) _buttonEsci->SetActive(true);
}

void KOTRIL_FormMessageBoxDungeonEraseMission::OK() {
    Answer(this, _pressed, OnOK);
}
void KOTRIL_FormMessageBoxDungeonEraseMission::NO() {
    Answer(this, _pressed, OnNO);
}
// Bypasses Answer: _pressed stays as it was, so OK or NO can still answer afterwards.
void KOTRIL_FormMessageBoxDungeonEraseMission::ERASE() {
    OnERASE.Raise();
}
void KOTRIL_FormMessageBoxDungeonEraseMission::DisableBackground() {
    HideBackground(GetGameObject());
}
void KOTRIL_FormMessageBoxDungeonEraseMission::DisableAvatar() {
    Hide(_avatar);
}
