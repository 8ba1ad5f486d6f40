/*
 * Turns a notice reply into one line of text and scrolls that line, with a title, across a banner.
 * Text makes copies of the two labels and starts the slide in; Update moves the copies each frame,
 * destroys them once the notice has passed the left limit and starts the slide out. The copies'
 * references double as the busy flag that makes Text ignore a second notice.
 */
#include "hall/notice.h"

#include <algorithm>

#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/formats/xml.h"
#include "platform/render/camera.h"
#include "platform/toolkit/text_mesh.h"

std::string KOTRIL_Notice::ReadNotices(const std::string& reply) {
    const auto doc = XmlDocument::Parse(reply);
    if (!doc) return "";
    // A reply with another root gives a null node here; pugixml finds no children in it, so the
    // result is empty.
    pugi::xml_node result = doc->Doc().child("result");
    if (result.child("message")) Log::Warning("NOTICE " + XmlInnerText(result));
    if (pugi::xml_node error = result.child("error")) {
        const Parsed<int> id = XmlAttr::Int(error, "id");
        if (id.Ok() && id.value != 0) Log::Error("NOTICE Error " + std::to_string(id.value));
    }
    // Notices "A" and "B" give separator, A, separator, B, separator. A notice without a text
    // attribute adds an empty piece and still counts as one.
    std::string joined = kSeparator;
    bool any = false;
    for (pugi::xml_node notice : result.children("notice")) {
        joined += XmlAttr::Text(notice, "text").value_or("") + kSeparator;
        any = true;
    }
    return any ? joined : "";
}

// The copy becomes a child of the label's own object, at local zero, so it starts where the label
// stands and the label itself never moves.
GameObject* KOTRIL_Notice::Copy(TextMesh* label, const std::string& text) {
    GameObject* source = label->GetGameObject();
    GameObject* copy = GameObject::Create(source->Name() + " (copy)", source);
    auto* mesh = copy->AddComponent<TextMesh>();
    mesh->text = text;
    mesh->characterSize = label->characterSize;
    mesh->anchor = label->anchor;
    mesh->alignment = label->alignment;
    mesh->color = label->color;
    mesh->sortingLayerName = label->sortingLayerName;
    mesh->sortingOrder = label->sortingOrder;
    copy->transform.SetLocalPosition({0, 0, 0});
    return copy;
}

void KOTRIL_Notice::Text(const std::string& notice) {
    if (_textCloned || _textNewsCloned) return;
    if (!_text || !_textNews) {
        Log::Warning("notice: the banner has no labels");
        return;
    }
    _textCloned = Ref<GameObject>(Copy(_text.Get(), notice));
    // A negative width tells Update to measure the new copy.
    _copyWidth = -1;
    _textNewsCloned = Ref<GameObject>(Copy(_textNews.Get(), Util_Texts::getText(kTitleText)));
    _isShowed = true;
    // A slide out may still be running; two slides would both write the banner's position.
    StopRoutine(_slide);
    _slide = StartRoutine(Slide(Ref<KOTRIL_Notice>(this), 0));
}

void KOTRIL_Notice::Update() {
    GameObject* copy = _textCloned.Get();
    if (!copy) return;
    const float step = Time::deltaTime * _speed;
    copy->transform.SetLocalPosition(copy->transform.LocalPosition() - Vector3{step, 0, 0});
    if (GameObject* title = _textNewsCloned.Get())
        title->transform.SetLocalPosition(title->transform.LocalPosition() - Vector3{step, 0, 0});
    Camera* camera = _camera ? _camera.Get() : Camera::Main();
    // Without a camera there is no left limit, so the copies keep moving and the notice does not
    // end.
    if (!camera) return;
    if (_copyWidth < 0) _copyWidth = copy->GetComponent<TextMesh>()->MeasuredWidth(*camera);
    // With a view width of 16 and a text width of 10, the notice ends once its local x falls below
    // -26.
    if (copy->transform.LocalPosition().x >= -camera->ViewSize().x - _copyWidth) return;
    Object::Destroy(copy);
    if (_textNewsCloned) Object::Destroy(_textNewsCloned.Get());
    // Cleared at once, so Text accepts a new notice while the banner is still sliding out.
    _textCloned = {};
    _textNewsCloned = {};
    _isShowed = false;
    StopRoutine(_slide);
    _slide = StartRoutine(Slide(Ref<KOTRIL_Notice>(this), -0.5f));
}

// Moves in a straight line from the current position, so an interrupted slide continues from where
// it stopped. Progress t grows by 3 per second, about a third of a second in all, and is capped at
// 1 to land exactly on the target: from y = -0.5 to 0, t = 0.5 gives -0.25.
Routine KOTRIL_Notice::Slide(Ref<KOTRIL_Notice> self, float toY) {
    const Vector3 from = self->GetTransform().LocalPosition();
    const Vector3 to{0, toY, 0};
    // The banner can be destroyed during the wait for the next frame, hence the test of self on
    // each pass.
    for (float t = 0; self && t < 1;) {
        t = std::min(1.0f, t + 3 * Time::deltaTime);
        self->GetTransform().SetLocalPosition(
            {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t});
        co_await EndOfFrame();
    }
}
