/*
 * Runs the small live parts of the match screen. The name components find their text in Start and
 * then poll the game data in Update, so a name that arrives or changes late still shows. The share
 * and continue pair goes off at a tap and comes back through Enable, and the experience text can
 * leave a fading copy of itself.
 */
#include "battle/game_hud_parts.h"

#include "core/model/game_data.h"
#include "foundation/tween_alpha.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {
void FollowName(Ref<TextMesh>& label, const std::string& name) {
    // Writes only on a difference, so an unchanged name leaves the text mesh alone from frame to
    // frame; an empty label is skipped.
    if (label && label->text != name) label->text = name;
}
}  // namespace

void KOTRIL_UpdateGameLocalName::Start() {
    _text = GetGameObject()->GetComponent<TextMesh>();
}
void KOTRIL_UpdateGameLocalName::Update() {
    if (KOTRIL_GameData* data = KOTRIL_GameData::Instance()) FollowName(_text, data->PlayerLocalName());
}

void KOTRIL_UpdateGameRemoteName::Start() {
    _text = GetGameObject()->GetComponent<TextMesh>();
}
void KOTRIL_UpdateGameRemoteName::Update() {
    if (KOTRIL_GameData* data = KOTRIL_GameData::Instance()) FollowName(_text, data->PlayerRemoteName());
}

void KOTRIL_GameShareAndContinue::SetButtons(bool on) {
    for (const Ref<TouchItem>& item : {_itemShare, _itemContinue})
        if (item) item->SetEnabled(on);
}
void KOTRIL_GameShareAndContinue::CallShare() {
    // Both buttons go off before the event fires, so a listener that calls Enable is not undone
    // afterwards.
    SetButtons(false);
    OnShare.Invoke();
}
void KOTRIL_GameShareAndContinue::CallContinue() {
    SetButtons(false);
    OnContinue.Invoke();
}
void KOTRIL_GameShareAndContinue::Enable() {
    SetButtons(true);
}

void KOTRIL_ResultExperience::OnEnable() {
    // Without a child named "Text" the reference keeps what it had, and CreateClone does nothing
    // while it is empty.
    if (GameObject* text = GetGameObject()->Find("Text")) _textToClone = text->GetComponent<TextMesh>();
}

void KOTRIL_ResultExperience::CreateClone() {
    if (!_textToClone) return;
    GameObject* source = _textToClone->GetGameObject();
    auto* copy = GameObject::Create(source->Name() + " copy", source->Parent());
    copy->transform.SetPosition(source->transform.Position());
    copy->transform.SetLocalScale(source->transform.LocalScale());
    auto* text = copy->AddComponent<TextMesh>();
    const TextMesh& from = *_textToClone;
    text->text = from.text;
    text->color = from.color;
    text->color2 = from.color2;
    text->characterSize = from.characterSize;
    text->anchor = from.anchor;
    text->alignment = from.alignment;
    text->sortingLayerName = from.sortingLayerName;
    // Two steps lower, so the copy fades behind its source: a caption at order 30 gets a copy at
    // 28.
    text->sortingOrder = from.sortingOrder - 2;
    auto* fade = copy->AddComponent<Util_TweenAlpha>();
    fade->_autoDestroy = true;
    fade->Play({Util_TweenAlpha::Node{1, 0, 0.8f, 0, false}});
}

void KOTRIL_GameError::Text(const std::string& text) {
    if (_background) _background->SetActive(true);
    if (_textError) _textError->text = text;
}
