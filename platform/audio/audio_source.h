#pragma once
// A sound player on an object: a clip by name on the music or effects group. It stops when its object is
// disabled or destroyed.
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/engine/component.h"

class AudioSource : public Component {
public:
    std::string clip;
    AudioGroup group = AudioGroup::kEffects;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void Pause() { AudioMixer::Pause(_voice); }
    void UnPause() { AudioMixer::Resume(_voice); }
    bool IsPlaying() const { return AudioMixer::IsPlaying(_voice); }
    bool IsPaused() const { return AudioMixer::IsPaused(_voice); }
    float Time() const { return AudioMixer::Position(_voice); }
    float Length() const { return AudioMixer::ClipLength(clip); }
    float Volume() const { return _volume; }
    void SetVolume(float volume);

    void OnEnable() override;
    void OnDisable() override { Stop(); }

private:
    int _voice = 0;
    float _volume = 1;
};
