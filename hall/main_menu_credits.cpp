/*
 * Spawns numbered text lines under an anchor, drops those that have risen out of range and reports
 * the end. Update drives it: a timer calls AddString, which appends to _objects, while
 * KOTRIL_CreditsText moves each line by itself. An emptied list or a tap leads to Finish.
 */
#include "hall/main_menu_credits.h"

#include <string>

#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/toolkit/text_mesh.h"

namespace {

GameObject* FindNamed(GameObject* from, const std::string& name) {
    GameObject* found = nullptr;
    from->Visit([&](GameObject* g) {
        if (g->Name() == name) found = g;
        return found == nullptr;
    });
    return found;
}

// The first touch ended, or the left mouse button went up, in this frame.
bool TapEnded() {
    if (Input::TouchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::kEnded) return true;
    return Input::GetMouseButtonUp(0);
}

}  // namespace

void KOTRIL_MainMenuCredits::Start() {
    _timeToNext = 0;
    _codeCredits = kFirstCode;
    // An anchor that is already set is kept; the search by name is the fallback.
    if (!_anchor) {
        GameObject* anchor = nullptr;
        for (GameObject* root : GameObject::Roots())
            if ((anchor = FindNamed(root, kAnchorName))) break;
        _anchor = Ref<GameObject>(anchor);
        if (!anchor) Log::Warning("credits: no anchor named " + std::string(kAnchorName));
    }
}

bool KOTRIL_MainMenuCredits::AddString() {
    Color color;
    float size = 1;
    const std::string text = Util_Texts::getText(_codeCredits, color, size);
    // A missing text leaves _codeCredits as it was, so later calls ask for the same number again.
    if (!Util_Texts::Contains(_codeCredits) || text.find("- NO TEXT FOUND -") != std::string::npos)
        return false;
    GameObject* line = Instantiate(_templateTextCredits, _anchor.Get());
    if (!line) return false;
    line->SetActive(true);
    if (auto* mesh = line->GetComponent<TextMesh>()) {
        mesh->SetText(text);
        mesh->color = color;
    }
    // The two steps together scale x and y and leave z alone: size 2 turns (1, 1, 1) into (2, 1,
    // 1), then (2, 2, 1).
    line->transform.SetLocalScale(Vector3::Scale(line->transform.LocalScale(), {size, 1, 1}));
    line->transform.SetLocalScale(Vector3::Scale(line->transform.LocalScale(), {1, size, 1}));
    line->transform.SetPosition({0, 0, 0});
    // Set last, so this decides the start: half a unit below the anchor.
    line->transform.SetLocalPosition({0, -0.5f, 0});
    ++_codeCredits;
    _objects.emplace_back(line);
    return true;
}

void KOTRIL_MainMenuCredits::Update() {
    _timeToNext += Time::deltaTime;
    if (_timeToNext > _timeToNextElement) {
        _timeToNext = 0;
        AddString();
    }
    // Before the first line appears the list is empty too; returning here keeps that from counting
    // as the end.
    if (!_enable || _objects.empty()) return;
    // Runs backwards so that erasing does not shift entries still to be checked.
    for (std::size_t i = _objects.size(); i-- > 0;) {
        GameObject* line = _objects[i].Get();
        if (line && line->transform.LocalPosition().y <= 7) continue;
        if (line) Object::Destroy(line);
        _objects.erase(_objects.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // At the default speed of 10, rising from -0.5 to 7 takes 0.75 s, longer than the 0.5 s
    // between lines, so the list empties only once no new text follows. A slower interval or
    // faster lines could end the roll early.
    if (_objects.empty()) {
        Finish();
        return;
    }
    if (TapEnded()) Finish();
}

// The event is raised once; then the roll reacts no more, even before the hall destroys it.
void KOTRIL_MainMenuCredits::Finish() {
    _enable = false;
    for (const Ref<GameObject>& line : _objects)
        if (line) Object::Destroy(line.Get());
    _objects.clear();
    // Raised last, when the lines are already gone and the list is clear.
    OnFinished.Raise();
}

void KOTRIL_CreditsText::Update() {
    // Scaled by frame time, so the pace does not depend on the frame rate: 0.02 s at speed 10
    // gives 0.2 units.
    GetTransform().SetLocalPosition(GetTransform().LocalPosition() + Vector3{0, Time::deltaTime * speed, 0});
}
