/*
 * Shows floating texts and spaces out their appearance. A popup takes its number mesh from its
 * first child and the shadow mesh from that child's first child, waits out _delayAlpha, then runs
 * _life down and destroys its object. The manager makes popups from a template, deactivates them
 * and queues them; its Update activates the next one at intervals.
 */
#include "foundation/popup.h"

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/toolkit/timeline.h"

namespace {

GameObject* TextObject(const GameObject* popup) {
    return popup->ChildCount() > 0 ? popup->GetChild(0) : nullptr;
}

}  // namespace

void FX_Popup::FindMeshes() {
    GameObject* text = TextObject(GetGameObject());
    _textMesh = text ? text->GetComponent<TextMesh>() : nullptr;
    GameObject* shadow = text && text->ChildCount() > 0 ? text->GetChild(0) : nullptr;
    _textMeshShadow = shadow ? shadow->GetComponent<TextMesh>() : nullptr;
}

void FX_Popup::Awake() {
    FindMeshes();
    _totalLife = _life;
}

void FX_Popup::Text(const std::string& text) {
    // Covers a call that comes before Awake has found the meshes.
    if (!_textMesh) FindMeshes();
    if (TextMesh* mesh = _textMesh.Get()) mesh->SetText(text);
    if (TextMesh* shadow = _textMeshShadow.Get()) shadow->SetText(text);
}

void FX_Popup::ShowNumber(const char* sign, int point) {
    Text(sign + std::to_string(point));
    // Both signs pass the plain amount, so SubPoint(12) shows "-12" and is big as well.
    if (point > 9)
        if (GameObject* text = TextObject(GetGameObject()))
            if (auto* timeline = text->GetComponent<Timeline>()) timeline->SetBool("big", true);
}

void FX_Popup::AddPoint(int point) {
    ShowNumber("+", point);
}
void FX_Popup::SubPoint(int point) {
    ShowNumber("-", point);
}

void FX_Popup::TextColor(Color color) {
    FindMeshes();
    if (TextMesh* mesh = _textMesh.Get()) mesh->SetColor(color);
}

void FX_Popup::Position(Vector3 position) {
    if (GameObject* text = TextObject(GetGameObject())) text->transform.SetLocalPosition(position);
}

void FX_Popup::Update() {
    const float dt = Time::deltaTime;
    _delayAlpha -= dt;
    // Only the life waits for the delay; rise and growth start at once. With the default values
    // the popup lasts 0.1 s plus 2 / 1.4, about 1.5 s in all.
    if (_delayAlpha < 0) {
        _life -= dt * _speed;
        if (_life < 0) {
            _life = 0;
            Object::Destroy(GetGameObject());
            return;
        }
    }
    TextMesh* mesh = _textMesh.Get();
    if (!mesh) return;  // nothing to show, but the life still runs out
    Color color = mesh->GetColor();
    // The remaining life, cut off at 1, is the alpha: from a life of 2 the number stays opaque for
    // the first half and then fades.
    color.a = Mathf::Clamp01(_life);
    mesh->SetColor(color);
    // The shadow fades over the whole life instead, from 0.25 at the start to 0.125 halfway. The
    // check avoids a division by a total of 0.
    if (TextMesh* shadow = _textMeshShadow.Get())
        shadow->SetColor(Color(0, 0, 0, _totalLife > 0 ? Mathf::Clamp01(_life / _totalLife * 0.25f) : 0));
    Transform& text = mesh->GetTransform();
    text.SetLocalScale(text.LocalScale() + (Vector3(0.25f, 0.25f, 0.25f) * dt));
    text.SetLocalPosition(text.LocalPosition() + Vector3{0, dt * _speed, 0});
}

// ---- FX_PopupManager

void FX_PopupManager::Awake() {
    // The first manager stays; a later one removes its own object.
    if (_instance && _instance.Get() != this) {
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
}

FX_Popup* FX_PopupManager::MakePopup(const std::string& text, Vector3 position) {
    // The sideways shift keeps popups for the same spot from lying exactly on each other.
    const Vector3 at(position.x + Random::Range(-0.4f, 0.4f), position.y, position.z);
    GameObject* object = Instantiate(_popup, at);
    if (!object) return nullptr;
    object->SetParent(GetGameObject(), true);
    // Set after the parenting, so 32 is the final local scale whatever SetParent did to it.
    object->transform.SetLocalScale({32, 32, 32});
    auto* popup = object->GetComponent<FX_Popup>();
    if (popup) popup->Text(text);
    object->SetActive(false);
    _queuePopups.emplace_back(object);
    return popup;
}

void FX_PopupManager::AddPopup(const std::string& text, Vector3 position, Color color) {
    if (FX_Popup* popup = MakePopup(text, position)) popup->TextColor(color);
}

void FX_PopupManager::AddPopup(const std::string& text, Vector3 position) {
    MakePopup(text, position);
}

void FX_PopupManager::Update() {
    // The timer also runs while the queue is empty, so a popup added then waits about 0.1 s at
    // most.
    _timeToNextPopup -= Time::deltaTime;
    if (_timeToNextPopup >= 0) return;
    _timeToNextPopup = 0.1f;
    while (!_queuePopups.empty()) {
        Ref<GameObject> next = _queuePopups.front();
        _queuePopups.erase(_queuePopups.begin());
        // Objects that vanished while queued are dropped without using up the turn.
        if (GameObject* object = next.Get()) {
            object->SetActive(true);
            break;
        }
    }
}
