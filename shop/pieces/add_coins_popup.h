#pragma once
// The "+N" coins label: it shows up, then rises and fades while the amount is credited through the coin
// counter. The label template's own cue calls MoveToGui once the label is up.
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class Sprite;
class TextMesh;
class PositionTween;

class KOTRIL_AddCoinsPopup : public Component {
public:
    CallbackList OnFinished;
    bool _autoPlay = false;
    int _autoPlayValue = 0;
    int _autoPlayValueFromConfig = -1;
    bool _autoDestroy = true;
    Template _labelTemplate;  // a sprite with a text mesh below it
    Ref<TextMesh> _text;
    Ref<Sprite> _sprite;
    int _coins = 20;
    Ref<PositionTween> _tween;
    // The amount is credited elsewhere (a coin bag by the purchase record, a streak step with the step):
    // the rise only counts the coin counter up.
    bool _alreadyCredited = false;

    // The amount an automatic play uses for a configuration; none when nothing is played.
    static std::optional<int> AutoPlayAmount(int config, int autoPlayValue);

    void Play(int coins);
    void Play(float coins);
    void MoveToGui();

    // The popup of the match screen and the coin store: a label that pops up and then calls MoveToGui.
    static Template PopupTemplate();

    void OnEnable() override;

private:
    Routine RiseAndCredit();
    bool _rising = false;
};

// On the label: grows it in over `_upSeconds`, then starts the popup's rise.
class KOTRIL_AddCoinsPopupCue : public Component {
public:
    float _upSeconds = 0.3f;
    void Start() override;

private:
    Routine Up();
};
