#pragma once
// How far the player is toward the next black card: a fill and a label "counter/BLACK_CARD_EVERY". Reads
// the counter once when it starts (online from the server, offline from the stored "blackCard").
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class Sprite;
class ProgressBar;
class TextMesh;
class ParticleEmitter;

class KOTRIL_CardBlackProgressBar : public Component {
public:
    // A bar with its progress bar, fill, label, icons and the five emitters, by their bound names.
    static Template BarTemplate();

    Ref<Sprite> _progressBarSprite;

    void Value(float v);
    bool IsFull() const;
    bool IsDone() const;
    bool IsShowed() const { return _showed; }
    bool IsShowing() const { return _showing; }
    float Counter() const { return _counter; }

    void ShowBar();
    void HideBar();
    void ShowHideBar();
    RoutineHandle StartScaling(GameObject* o, float t) { return StartRoutine(__scaling(o, t)); }

    void Start() override;
    void Update() override;

private:
    static Routine __start(Ref<KOTRIL_CardBlackProgressBar> self);
    static Routine __show(Ref<KOTRIL_CardBlackProgressBar> self);
    static Routine __hide(Ref<KOTRIL_CardBlackProgressBar> self);
    static Routine __showHide(Ref<KOTRIL_CardBlackProgressBar> self);
    static Routine __scaling(Ref<GameObject> o, float t);
    static int Every();
    void Finish(int counter);
    void StartSlide(Routine slide);

    Ref<ProgressBar> _progressBar;
    Ref<TextMesh> _text;
    std::string _value;
    Ref<ParticleEmitter> _emitter0, _emitter025, _emitter05, _emitter075, _emitter1;
    Ref<GameObject> _icon01, _icon02, _icon03, _icon04;
    float _counter = 0;
    bool _showing = false;
    bool _showed = false;
    RoutineHandle _slide;
};
