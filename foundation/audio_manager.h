#pragma once
// Plays every sound of the game by the name of its clip: one music at a time on the "music" child,
// and any number of effects, each on a child object of its own that goes once the effect ends.
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/engine/component.h"

class Util_AudioManager : public Component {
public:
    enum class SoundType { kSFX = 0, kMUSIC = 1 };
    struct SoundItem {
        std::string _clip;  // the clip's name is the sound's id
        SoundType _type = SoundType::kSFX;
        bool _loop = false;
        float _multVolume = 1.0f;
    };

    // One voice of the mixer, as an object's audio source.
    class Source : public Component {
    public:
        std::string clip;
        bool loop = false;
        float volume = 1.0f;
        AudioGroup group = AudioGroup::kEffects;

        void Play();
        void Stop();
        void Pause();
        void UnPause();
        bool IsPlaying() const;
        void SetVolume(float v);
        // Seconds into the clip (0 when nothing plays).
        float Time() const { return _voice != 0 ? AudioMixer::Position(_voice) : 0.0f; }

    protected:
        void OnDestroy() override { Stop(); }

    private:
        int _voice = 0;
    };

    // The sound table as text, one "id;kind;loop;volume" line each (kind SFX or MUSIC); lines that
    // cannot be read are logged and skipped.
    static std::vector<SoundItem> ReadSoundTable(std::string_view text);
    // The game's table, built in.
    static std::vector<SoundItem> BuiltInSounds();

    static Ref<Util_AudioManager> Instance() { return _instance; }
    static void Play(const std::string& id, float delay = 0.0f);
    static void StopMusic();
    static void StopSfx(const std::string& id);
    static void StopSfxs();
    static bool IsMusicPlay();
    static bool IsMusicPlay(const std::string& id);
    static bool IsSfxPlay(const std::string& id);
    // Whether a sound asked for waits for its frame to start (Play starts it on the next frame at the
    // soonest).
    static bool IsStarting(const std::string& id);
    static bool IsMusicStarting();
    // Plays the effect unless it is playing or about to start: one sound for a run of calls a frame apart.
    static void PlayUnlessPlaying(const std::string& id);
    static void PlayCurrentMusic();
    static void PauseMusic();
    static void ResumeMusic();
    static bool IsPausedMusic() { return _pause; }
    static void VolumeMusic(float v);
    static float CurrentVolumeMusic();
    static void Enable(bool on);
    static bool IsEnable();
    static void EnableMusic();
    static void DisableMusic();
    static bool IsEnableMusic();
    static void EnableSfx();
    static void DisableSfx();
    static bool IsEnableSfx();
    void ClearSoundList() { _sounds.clear(); }

    std::vector<SoundItem> _sounds;
    // Whether the mixer groups for music and effects are set on the object.
    bool _groupMusic = true;
    bool _groupSfx = true;

    GameObject* MusicObject() const { return _musicObject.Get(); }
    std::size_t SfxCount() const { return _sfxPlaying.size(); }

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    static Routine DelayedPlay(Ref<Util_AudioManager> self, std::string id, float delay);
    void PlayNow(const std::string& id);
    const SoundItem* Find(const std::string& id) const;
    Source* MusicSource() const;

    static inline Ref<Util_AudioManager> _instance;
    static inline bool _pause = false;
    Ref<GameObject> _musicObject;
    std::vector<Ref<GameObject>> _sfxPlaying;
    std::vector<std::string> _starting;  // asked for, not started yet
    std::string _lastMusicPlayed;
    bool _musicAudioSourcePaused = false;
};

// Plays one named sound whenever its object is enabled.
class Util_PlaySound : public Component {
public:
    std::string _sound;

protected:
    void OnEnable() override { Util_AudioManager::Play(_sound, 0); }
};

// A marker with no data or behaviour.
class Util_AudioManagerSoundType : public Component {};
