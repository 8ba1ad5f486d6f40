#pragma once
// The loading overlay of the match, deck and shop screens: a step bar the screen advances while it
// builds, an animated wait text, and an exit that slides the halves apart and fades everything.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class ProgressBar;
class Sprite;
class TextMesh;

class KOTRIL_GameLoading : public Component {
public:
    static KOTRIL_GameLoading* Instance() { return _instance.Get(); }

    Ref<ProgressBar> _progressBar;
    Ref<Sprite> _bar;
    Ref<Sprite> _barSkin;
    Ref<Sprite> _backgroundLeft;
    Ref<Sprite> _backgroundRight;
    Ref<Sprite> _background;
    Ref<TextMesh> _text;
    CallbackList _finishedEvent;

    void SetMaxSteps(int steps) { _maxSteps = steps; }
    void NextSteps();
    void Hide();
    int CurrentSteps() const { return _currentSteps; }
    // The bar's value: full when there is nothing to build.
    float BarValue() const;

    static void ResetForTests() { _instance.Reset(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    static Routine TextRoutine(Ref<KOTRIL_GameLoading> self);
    static inline Ref<KOTRIL_GameLoading> _instance;
    int _maxSteps = 10;
    int _currentSteps = 0;
    bool _hide = false;
    bool _gone = false;
};
