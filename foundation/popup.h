#pragma once
// Floating numbers over a card ("+3", "-5") that rise, grow and fade, then remove themselves; and a queue
// that lets queued popups out one every 0.1 s.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_manager.h"
#include "platform/toolkit/text_mesh.h"

class FX_Popup : public Component {
public:
    float _speed = 1.4f;
    Ref<TextMesh> _textMesh;
    Ref<TextMesh> _textMeshShadow;
    float _life = 2;
    float _delayAlpha = 0.1f;
    float _totalLife = 2;

    // "+N" on both meshes; above 9 the number is shown big.
    void AddPoint(int point);
    void SubPoint(int point);
    void Text(const std::string& text);
    // The number's colour; the shadow keeps its own.
    void TextColor(Color color);
    // The number's local position.
    void Position(Vector3 position);

    void Awake() override;
    void Update() override;

private:
    void FindMeshes();
    void ShowNumber(const char* sign, int point);
};

class FX_PopupManager : public Component {
public:
    Template _popup;
    float _timeToNextPopup = 0.1f;
    std::vector<Ref<GameObject>> _queuePopups;

    static Ref<FX_PopupManager> getInstance() { return _instance; }
    void AddPopup(const std::string& text, Vector3 position, Color color);
    void AddPopup(const std::string& text, Vector3 position);

    void Awake() override;
    void Update() override;

private:
    FX_Popup* MakePopup(const std::string& text, Vector3 position);
    static inline Ref<FX_PopupManager> _instance;
};
