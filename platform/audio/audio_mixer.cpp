/*
 * Keeps a table of playing voices, each with its own clock, and mirrors it onto SDL_mixer channels
 * when a device is open. Advance moves the clocks and removes finished voices, so ids, positions
 * and counts behave the same without a device. No sound files are read: a clip's name is hashed
 * into a length and a pitch, and Chunk renders that tone once and caches it. A voice's loudness is
 * its own volume times its group's gain times the master.
 */
#include "platform/audio/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;

// This is 32-bit FNV-1a: the same name gives the same tone in every run. Reading bytes as unsigned
// keeps characters above 127 from being sign-extended, which would change the hash between
// platforms.
std::uint32_t NameHash(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// 0 dB gives 1, -20 dB gives 0.1 and 20 dB gives 10; at the silent floor the gain is exactly 0.
float DbToGain(float db) {
    return db <= AudioMixer::kSilentDb ? 0.0f : std::pow(10.0f, db / 20.0f);
}

}  // namespace

void AudioMixer::Open(bool silent) {
    // Opening again first releases the former device and its chunks.
    Close();
    if (silent) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "no audio (%s); sound is silent", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024) != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "no audio device (%s); sound is silent", Mix_GetError());
        // Undoes the subsystem start above, since Close does so only when _device is set.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // When all 32 channels are busy, a new voice gets none and runs on its clock alone.
    Mix_AllocateChannels(32);
    _device = true;
}

void AudioMixer::Close() {
    _voices.clear();
    if (_device) {
        Mix_HaltChannel(-1);
        // Chunks go before the device closes, after their channels have stopped. They were
        // rendered for this device's rate and channel count, so the cache must not outlive it.
        for (auto& [name, chunk] : _chunks) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    _chunks.clear();
    _device = false;
}

// Keeps the device, the cached chunks and the id counter, so an id from before the reset does not
// come to mean a new voice.
void AudioMixer::Reset() {
    if (_device) Mix_HaltChannel(-1);
    _voices.clear();
    _groupDb[0] = _groupDb[1] = 0;
    _master = 1;
}

float AudioMixer::ClipLength(const std::string& clip) {
    if (clip.empty()) return 0;
    // A remainder of 50 gives 0.7 s.
    return 0.2f + static_cast<float>(NameHash(clip) % 101) / 100.0f;  // 0.2 .. 1.2 s
}

float AudioMixer::ClipPitch(const std::string& clip) {
    // The shift takes other bits of the hash than the length mostly depends on, so the two vary
    // separately.
    return 220.0f + static_cast<float>((NameHash(clip) >> 8) % 661);  // 220 .. 880 Hz
}

void* AudioMixer::Chunk(const std::string& clip) {
    auto it = _chunks.find(clip);
    if (it != _chunks.end()) return it->second;
    // The device may have taken another rate or channel count than asked; the samples must match it.
    int rate = kRate, channels = 1;
    Uint16 format = AUDIO_S16SYS;
    // A null result is not cached; the voice still runs, without sound.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || channels < 1)
        return nullptr;
    // At 44100 Hz a clip of 0.5 s has 22050 frames.
    const int frames = static_cast<int>(ClipLength(clip) * static_cast<float>(rate));
    const float pitch = ClipPitch(clip);
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    // SDL's allocator is needed because SDL_mixer will free this buffer with the chunk.
    auto* pcm = static_cast<Sint16*>(SDL_malloc(count * sizeof(Sint16)));
    if (!pcm) return nullptr;
    for (int i = 0; i < frames; ++i) {
        // A soft attack and release keep the tone from clicking.
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // Rises over the first 400 frames and falls over the last 800; frame 200 of a long clip
        // plays at half strength.
        const float edge = std::min({1.0f, i / 400.0f, (frames - i) / 800.0f});
        const auto sample =
            static_cast<Sint16>(std::sin(2 * std::numbers::pi_v<float> * pitch * t) * 6000.0f * edge);
        // Samples are interleaved, so each channel gets the same value within a frame.
        for (int c = 0; c < channels; ++c) pcm[static_cast<std::size_t>(i) * channels + c] = sample;
    }
    // SDL_mixer points at these samples without copying them, so the buffer must live as long as
    // the chunk.
    Mix_Chunk* chunk =
        Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm), static_cast<Uint32>(count * sizeof(Sint16)));
    if (!chunk) {
        SDL_free(pcm);
        return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk releases the samples too
    _chunks[clip] = chunk;
    return chunk;
}

int AudioMixer::Play(const std::string& clip, AudioGroup group, bool loop, float volume) {
    if (clip.empty()) return 0;
    const int id = _nextId++;
    Voice voice;
    voice.clip = clip;
    voice.group = group;
    voice.loop = loop;
    voice.volume = std::clamp(volume, 0.0f, 1.0f);
    voice.length = ClipLength(clip);
    if (_device) {
        if (auto* chunk = static_cast<Mix_Chunk*>(Chunk(clip)))
            voice.channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        // The device may have finished an older voice early and handed its channel on: that voice must not
        // halt the new sound when its own clock runs out.
        for (auto& [otherId, other] : _voices)
            if (voice.channel >= 0 && other.channel == voice.channel) other.channel = -1;
    }
    // The voice must be in the table before its volume is applied: EffectiveVolume looks it up by
    // id and would return 0. Applying it also replaces the level a previous sound left on the
    // channel.
    _voices[id] = voice;
    ApplyVolume(id, _voices[id]);
    return id;
}

void AudioMixer::Stop(int id) {
    auto it = _voices.find(id);
    if (it == _voices.end()) return;
    if (_device && it->second.channel >= 0) Mix_HaltChannel(it->second.channel);
    _voices.erase(it);
}

void AudioMixer::StopGroup(AudioGroup group) {
    // Stop erases from the table, which would invalidate the loop's iterator, so the ids are
    // gathered first.
    std::vector<int> ids;
    for (auto& [id, v] : _voices)
        if (v.group == group) ids.push_back(id);
    for (int id : ids) Stop(id);
}

void AudioMixer::Pause(int id) {
    auto it = _voices.find(id);
    if (it == _voices.end()) return;
    it->second.paused = true;
    if (_device && it->second.channel >= 0) Mix_Pause(it->second.channel);
}

void AudioMixer::Resume(int id) {
    auto it = _voices.find(id);
    if (it == _voices.end()) return;
    it->second.paused = false;
    if (_device && it->second.channel >= 0) Mix_Resume(it->second.channel);
}

// Answers from the table, not the device: a voice counts as playing until Advance or a stop
// removes it.
bool AudioMixer::IsPlaying(int id) {
    auto it = _voices.find(id);
    return it != _voices.end() && !it->second.paused;
}

bool AudioMixer::IsPaused(int id) {
    auto it = _voices.find(id);
    return it != _voices.end() && it->second.paused;
}

float AudioMixer::Position(int id) {
    auto it = _voices.find(id);
    return it == _voices.end() ? 0.0f : it->second.position;
}

void AudioMixer::SetVolume(int id, float volume) {
    auto it = _voices.find(id);
    if (it == _voices.end()) return;
    it->second.volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume(id, it->second);
}

float AudioMixer::Volume(int id) {
    auto it = _voices.find(id);
    return it == _voices.end() ? 0.0f : it->second.volume;
}

float AudioMixer::EffectiveVolume(int id) {
    auto it = _voices.find(id);
    if (it == _voices.end()) return 0;
    return it->second.volume * DbToGain(_groupDb[static_cast<int>(it->second.group)]) * _master;
}

void AudioMixer::ApplyVolume(int id, const Voice& voice) {
    if (!_device || voice.channel < 0) return;
    // Volume 0.5 in a group at -20 dB with master 1 is 0.05, or 6 of 128. A boosted group can push
    // the product above 1, which SDL_mixer caps at its maximum.
    Mix_Volume(voice.channel, static_cast<int>(std::lround(EffectiveVolume(id) * MIX_MAX_VOLUME)));
}

void AudioMixer::SetGroupDb(AudioGroup group, float db) {
    _groupDb[static_cast<int>(group)] = std::clamp(db, kSilentDb, 20.0f);
    // Running voices take the new level at once.
    for (auto& [id, v] : _voices) ApplyVolume(id, v);
}

float AudioMixer::GroupDb(AudioGroup group) {
    return _groupDb[static_cast<int>(group)];
}

void AudioMixer::SetMasterVolume(float volume) {
    _master = std::clamp(volume, 0.0f, 1.0f);
    for (auto& [id, v] : _voices) ApplyVolume(id, v);
}

void AudioMixer::Advance(float seconds) {
    if (seconds <= 0) return;
    for (auto it = _voices.begin(); it != _voices.end();) {
        Voice& v = it->second;
        if (!v.paused) v.position += seconds;
        if (v.position >= v.length) {
            if (v.loop && v.length > 0) {
                // Keeps the overshoot: a 0.5 s loop at 0.4 s advanced by 0.3 s lands at 0.2 s.
                v.position = std::fmod(v.position, v.length);
            } else {
                // The device may lag behind the clock, so what is left of the sound is cut.
                if (_device && v.channel >= 0) Mix_HaltChannel(v.channel);
                // erase returns the next voice, so the step at the loop's end is skipped.
                it = _voices.erase(it);
                continue;
            }
        }
        ++it;
    }
}

int AudioMixer::PlayingCount() {
    return static_cast<int>(
        std::count_if(_voices.begin(), _voices.end(), [](auto& p) { return !p.second.paused; }));
}
