#pragma once
// The tutorial overlay: types each page out; a tap completes the page, the next one turns it; after
// the last page it raises OnTutorialFinished and destroys itself. Italian pages are also spoken.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class TextMesh;

class KOTRIL_Tutorial : public Component {
public:
    using DelegateTutorialFinished = Event<>;
    DelegateTutorialFinished OnTutorialFinished;

    void AddTexts(const std::vector<int>& list);
    const std::string& CurrentSfx() const { return _currentSfx; }
    bool HandShown() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static Routine Pages(Ref<KOTRIL_Tutorial> self);
    void FindParts();
    bool TakeTap();
    void Finish();

    Ref<GameObject> _skin;
    Ref<GameObject> _hand;
    Ref<TextMesh> _text;
    bool _clickMouse = false;
    bool _touchScreen = false;
    std::string _currentSfx;
    std::vector<std::string> _texts;
    std::vector<std::string> _ids;
    float _volume = 0;
    bool _volumeLowered = false;
    bool _finished = false;
};
