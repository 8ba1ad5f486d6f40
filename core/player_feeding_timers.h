#pragma once
// Player-wide feeding timers (drink and eat) that fill up over a fixed time and keep their progress in
// stored preferences, the two buttons that fill and unlock with them, and a percentage label.
#include <string>

#include "platform/engine/component.h"

// One timer kind; the class-level fields belong to each kind.
template <class Kind>
class KOTRIL_PlayerFeedingTimer : public Component {
public:
    static inline float _maxTimerToAlimentation = 10;
    static inline float _timerToAlimentation = 0;
    static inline float _rapTimerToAlimentation = 0;
    static inline float _counterToAlimentation = 0;

    static void ResetTimers() { _counterToAlimentation = 0; }
    void Save();

    void Awake() override {
        RegisterMessage("Save", [this] { Save(); });
    }
    void Start() override;
    void OnEnable() override { InvokeRepeating("Save", 0.5f, 0.5f); }
    void OnDisable() override { CancelInvoke("Save"); }
    void Update() override;
};

struct KOTRIL_DrinkTimerKind {
    static constexpr const char* kKey = "_counterToAlimentation_bere";
};
struct KOTRIL_EatTimerKind {
    static constexpr const char* kKey = "_counterToAlimentation_mangiare";
};

class KOTRIL_PlayerTimerToAlimentationBere : public KOTRIL_PlayerFeedingTimer<KOTRIL_DrinkTimerKind> {};
class KOTRIL_PlayerTimerToAlimentationMangiare : public KOTRIL_PlayerFeedingTimer<KOTRIL_EatTimerKind> {};

// The button's sprite fills with its timer; its touch item works once the timer is full.
template <class Timer>
class KOTRIL_ButtonAlimentazione : public Component {
public:
    void Update() override;
};

class KOTRIL_ButtonAlimentazioneBere
    : public KOTRIL_ButtonAlimentazione<KOTRIL_PlayerTimerToAlimentationBere> {};
class KOTRIL_ButtonAlimentazioneMangiare
    : public KOTRIL_ButtonAlimentazione<KOTRIL_PlayerTimerToAlimentationMangiare> {};

class ProgressBar;
class TextMesh;

// Writes the parent's progress bar as a whole percentage ("45%"), hidden at 0.
class KOTRIL_ProgressFeeding : public Component {
public:
    Ref<ProgressBar> _progressBar;
    Ref<TextMesh> _text;

    void Start() override;
    void Update() override;
};
