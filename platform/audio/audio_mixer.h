#pragma once
// Sound playback by clip name, on two groups (music and effects) with their own volume in decibels and a
// master volume. No sound files exist: each clip is a short tone whose pitch and length come from its name.
// Playing state always follows the mixer's own clock (advanced once per frame), so the game behaves the same
// with a device and in silent mode (no device, tests, headless), where nothing is heard.
#include <cstdint>
#include <map>
#include <string>

enum class AudioGroup { kMusic, kEffects };

class AudioMixer {
public:
    static constexpr float kSilentDb = -80.0f;

    // Tries the audio device unless `silent`; falls back to silent mode when there is none.
    static void Open(bool silent);
    static void Close();
    static bool IsSilent() { return !_device; }

    static float ClipLength(const std::string& clip);
    static float ClipPitch(const std::string& clip);

    // A voice id (> 0), or 0 for an empty clip name.
    static int Play(const std::string& clip, AudioGroup group, bool loop = false, float volume = 1.0f);
    static void Stop(int voice);
    static void StopGroup(AudioGroup group);
    static void Pause(int voice);
    static void Resume(int voice);
    static bool IsPlaying(int voice);
    static bool IsPaused(int voice);
    static float Position(int voice);
    static void SetVolume(int voice, float volume);
    static float Volume(int voice);
    // What the voice is heard at: its own volume times its group's and the master volume.
    static float EffectiveVolume(int voice);

    static void SetGroupDb(AudioGroup group, float db);
    static float GroupDb(AudioGroup group);
    static void SetMasterVolume(float volume);
    static float MasterVolume() { return _master; }

    // Moves every voice on by `seconds`; voices past their clip's end stop (looping ones wrap).
    static void Advance(float seconds);
    static int PlayingCount();

    // Back to the initial state (no voices, full volumes); used by tests.
    static void Reset();

private:
    struct Voice {
        std::string clip;
        AudioGroup group = AudioGroup::kEffects;
        bool loop = false;
        bool paused = false;
        float volume = 1;
        float length = 0;
        float position = 0;
        int channel = -1;
    };
    static void ApplyVolume(int id, const Voice& voice);
    static void* Chunk(const std::string& clip);

    static inline std::map<int, Voice> _voices;
    static inline std::map<std::string, void*> _chunks;
    static inline int _nextId = 1;
    static inline float _groupDb[2] = {0, 0};
    static inline float _master = 1;
    static inline bool _device = false;
};
