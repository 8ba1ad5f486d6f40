#pragma once
// Shows a toolkit text mesh through a dynamic-font text mesh on a child object, so that Arabic (shaped
// here) can be drawn. Active only when the text table is in Arabic, unless forced.
#include <string>

#include "platform/engine/component.h"

class EngineTextMesh;
class TextMesh;

class Util_TextMeshOrderByParent : public Component {
public:
    void Awake() override;
    void Update() override;

    std::string _sortingLayer = "Default";
    bool _useParentColor = true;
    Vector3 _scale{1, 1, 1};
    int _sortingOrder = 0;
    bool _enable = true;
    bool _forceEnable = false;

private:
    static bool TableIsArabic();

    Ref<EngineTextMesh> _textMesh;
    Ref<TextMesh> _parent;
};
