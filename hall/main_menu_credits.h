#pragma once
// The credits roll: the texts numbered from 10000 upward, one line every half second, each rising from the
// lower centre of the screen until it is gone near the top. It ends by itself after the last text, or at
// once at a tap; its end event returns the hall to normal.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_MainMenuCredits : public Component {
public:
    static constexpr int kFirstCode = 10000;
    static constexpr const char* kAnchorName = "Anchor (LowerCenter)";
    using DelegateFinished = Event<>;
    DelegateFinished OnFinished;

    float _timeToNextElement = 0.5f;
    Ref<GameObject> _anchor;
    Template _templateTextCredits;  // a text mesh carrying a KOTRIL_CreditsText
    float _timeToNext = 0;
    int _codeCredits = kFirstCode;
    bool _enable = true;
    std::vector<Ref<GameObject>> _objects;

    // Adds the next line; false once the credits texts have run out.
    bool AddString();

protected:
    void Start() override;
    void Update() override;

private:
    void Finish();
};

// One line of the roll: rises by `speed` local units a second.
class KOTRIL_CreditsText : public Component {
public:
    float speed = 10;

protected:
    void Update() override;
};
