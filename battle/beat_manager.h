#pragma once
// The clash banner: the two animals slide in from the sides over flickering lines.
#include "platform/engine/component.h"

class PositionTween;
class SpriteRenderer;

// One animal of the banner.
class KOTRIL_Beat : public Component {
public:
    float _moveFrom = 0;
    float _moveTo = 0;
    float _timeTo = 0.5f;
    bool _flip = false;
    bool _start = false;
    Ref<PositionTween> _tween;

    // Shows the picture of `o` (none without one), sliding from _moveFrom to _moveTo.
    void Show(SpriteRenderer* o, bool flip);
    void Hide();
    void Flip();
    bool IsStarted() const { return _start; }
};

// The banner's lines: they flicker at random while shown.
class KOTRIL_BeatFX : public Component {
public:
    float _timeTo = 0;

    void Show();
    void Hide();
    void Start() override;
    void Update() override;
};

class KOTRIL_BeatManager : public Component {
public:
    Ref<GameObject> _localAnimal;
    Ref<GameObject> _remoteAnimal;
    Ref<GameObject> _lines;

    void Show(SpriteRenderer* locate, SpriteRenderer* remote, bool flipLocate, bool flipRemove);
    void Hide();
};

// The dark veil behind a clash, found by its tag "GameBlackBackground".
class KOTRIL_GameBlackBackground : public Component {
public:
    void Show();
    void Hide();
};
