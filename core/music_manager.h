#pragma once
// Which music plays on which screen, on top of the sound manager, and the screens' music volumes.
#include <string>
#include <vector>

#include "platform/engine/component.h"

class KOTRIL_MusicManager : public Component {
public:
    enum class State : int { kNone = 0, kHall = 1, kCredits = 2, kBattle = 3, kIntro = 4, kCards = 5 };

    static inline float kVolumeHall = 0.7f;
    static inline float kVolumeBattle = 0.0f;
    static inline float kVolumeCredits = 1.0f;
    static inline float kVolumeTutorial = 0.3f;

    static Ref<KOTRIL_MusicManager> Instance() { return _instance; }

    static void Hall();
    static void Dungeon();
    static void Battle();
    static void StopBattle();
    static void Cards() {}
    static void Credits() {}
    static void Intro();
    static void StopMusics();

    std::vector<int> _pattern;
    int _indexCurrentPattern = 0;
    State _state = State::kNone;
    std::string _currentMusic;

protected:
    void Start() override;
    void Update() override;

private:
    static void ResumeOrPlay(const std::string& id);
    static inline Ref<KOTRIL_MusicManager> _instance;
};

// Plays one sound a while after its object is enabled; stops it when disabled.
class KOTRIL_PlaySoundAtStart : public Component {
public:
    std::string _id;
    float _delay = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static Routine PlayLater(Ref<KOTRIL_PlaySoundAtStart> self);
};
