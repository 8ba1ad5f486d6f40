/*
 * Awake decides whether this object runs at all, hides the parent's toolkit mesh and takes over
 * its sorting. Update then mirrors the hidden mesh into this object's own mesh, so other code goes
 * on changing the parent as before.
 */
#include "foundation/text_mesh_order_by_parent.h"

#include "foundation/arabic_shaping.h"
#include "foundation/engine_text_mesh.h"
#include "foundation/texts.h"
#include "platform/engine/log.h"

namespace {

// Keeps only the horizontal part of the anchor; the centre column falls to the default.
TextAlign AlignmentOf(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::kUpperLeft:
        case TextAnchor::kMiddleLeft:
        case TextAnchor::kLowerLeft:
            return TextAlign::kLeft;
        case TextAnchor::kUpperRight:
        case TextAnchor::kMiddleRight:
        case TextAnchor::kLowerRight:
            return TextAlign::kRight;
        default:
            return TextAlign::kCenter;
    }
}

}  // namespace

bool Util_TextMeshOrderByParent::TableIsArabic() {
    Ref<Util_Texts> texts = Util_Texts::getInstance();
    return texts && texts->Language() == "ar";
}

void Util_TextMeshOrderByParent::Awake() {
    // Without a text table the configured _enable stands.
    if (Util_Texts::getInstance()) _enable = TableIsArabic();
    if (!_enable) {
        // Switching the object off before _parent is set leaves the toolkit mesh visible as it
        // was.
        if (!_forceEnable) {
            GetGameObject()->SetActive(false);
            return;
        }
        _enable = true;
    }
    _textMesh = GetComponent<EngineTextMesh>();
    GameObject* parent = GetGameObject()->Parent();
    if (!parent) {
        Log::Error(
            "**** Util_TextMeshOrderByParent: questo componente deve stare sotto un text mesh del toolkit");
        return;
    }
    _parent = parent->GetComponent<TextMesh>();
    if (_parent) {
        // Only the display is turned off; Update still reads the text, colour and anchor from this
        // mesh.
        _parent->SetEnabled(false);
        _parent->rendererEnabled = false;
        _sortingLayer = _parent->sortingLayerName;
        _sortingOrder = _parent->sortingOrder;
    }
}

void Util_TextMeshOrderByParent::Update() {
    if (!_enable || !_parent || !_textMesh) return;
    _sortingLayer = _parent->sortingLayerName;
    _sortingOrder = _parent->sortingOrder;
    _textMesh->sortingLayerName = _sortingLayer;
    _textMesh->sortingOrder = _sortingOrder;
    if (_useParentColor && !(_textMesh->GetColor() == _parent->GetColor()))
        _textMesh->SetColor(_parent->GetColor());
    // Unshaped text matches after one copy, so anchor and alignment are then copied only along
    // with a new text.
    if (_textMesh->Text() != _parent->Text()) {
        // Shaped text never equals its source, so it is shaped again every frame.
        _textMesh->SetText(TableIsArabic() ? ArabicShaping::Shape(_parent->Text()) : _parent->Text());
        _textMesh->anchor = _parent->anchor;
        _textMesh->alignment = AlignmentOf(_parent->anchor);
    }
    const Vector3 parentScale = _parent->GetTransform().LocalScale();
    // With font size 100, _scale 1 and a parent scale of 2, the result is 0.1 * 2 * 0.91 = 0.182.
    const float size = static_cast<float>(_textMesh->fontSize) / 1000;
    GetTransform().SetLocalScale(
        Vector3(_scale.x * size * parentScale.x * 0.91f, _scale.y * size * parentScale.y * 0.91f, 1));
}
