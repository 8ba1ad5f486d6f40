/*
 * Start creates the eight copies as children, and LateUpdate refreshes their text settings and
 * places them round the source. The offsets are added in screen space and turned back into world
 * positions, so the outline width is in pixels rather than world units.
 */
#include "foundation/text_mesh_outline.h"

#include "foundation/engine_text_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

namespace {
const Vector2 kDirections[8] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
}  // namespace

void Util_TextMeshOutline::Start() {
    textMesh = GetComponent<EngineTextMesh>();
    for (int i = 0; i < 8; ++i) {
        GameObject* child = GameObject::Create("outline", GetGameObject());
        child->transform.SetLocalScale(Vector3(1, 1, 1));
        auto* copy = child->AddComponent<EngineTextMesh>();
        if (textMesh) copy->sortingLayerName = textMesh->sortingLayerName;
        _outlines.emplace_back(copy);
    }
}

void Util_TextMeshOutline::LateUpdate() {
    if (!textMesh) return;
    std::vector<Camera*> cameras = Camera::AllCameras();
    if (cameras.empty()) return;
    const Camera& camera = *cameras.front();
    const Vector3 screen = camera.WorldToScreenPoint(GetTransform().Position());
    Color color = outlineColor;
    // This replaces the alpha in outlineColor. Squaring makes the outline fade faster than the
    // text: at 0.5 the copies get 0.25.
    color.a = textMesh->Alpha() * textMesh->Alpha();
    float width = pixelSize;
    // One side over the limit is enough: with 1024, a 1920 by 1080 screen turns a width of 1 into
    // 2.
    if (resolutionDependant && (Screen::width > doubleResolution || Screen::height > doubleResolution))
        width *= 2;
    for (std::size_t i = 0; i < _outlines.size(); ++i) {
        EngineTextMesh* copy = _outlines[i].Get();
        // A destroyed copy is skipped but keeps its slot, so the others keep their directions.
        if (!copy) continue;
        copy->SetColor(color);
        copy->text = textMesh->text;
        copy->alignment = textMesh->alignment;
        copy->anchor = textMesh->anchor;
        copy->characterSize = textMesh->characterSize;
        copy->font = textMesh->font;
        copy->fontSize = textMesh->fontSize;
        copy->fontStyle = textMesh->fontStyle;
        copy->richText = textMesh->richText;
        copy->tabSize = textMesh->tabSize;
        copy->lineSpacing = textMesh->lineSpacing;
        copy->offsetZ = textMesh->offsetZ;
        const Vector2 d = kDirections[i];
        // Keeping screen.z brings the point back at the text's own depth.
        const Vector3 point(screen.x + d.x * width, screen.y + d.y * width, screen.z);
        // A hair farther than the text, so the copies draw behind it.
        copy->GetTransform().SetPosition(camera.ScreenToWorldPoint(point) + Vector3(0, 0, 0.001f));
        copy->sortingLayerName = textMesh->sortingLayerName;
    }
}
