/*
 * Holds at most one mixer voice per source: playing again stops the previous voice, and the
 * clamped volume carries over to later plays.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

void AudioSource::Play() {
    AudioMixer::Stop(_voice);
    _voice = AudioMixer::Play(clip, group, loop, _volume);
}

void AudioSource::Stop() {
    AudioMixer::Stop(_voice);
    _voice = 0;
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    AudioMixer::SetVolume(_voice, _volume);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}
